import { useRef, useState, type DragEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { DropHint, DropText, DropZoneCard, FolderSign } from './SourceManagerPage.styles';

interface DropZoneProps {
  theme: string;
  onFiles: (files: File[]) => void;
}

/** Opens the file chooser on a click and takes files dropped on it, so the web view never opens them itself. */
export function DropZone({ theme, onFiles }: DropZoneProps) {
  const { t } = useTranslation();
  const chooser = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);

  const over = (event: DragEvent) => {
    event.preventDefault();
    setDragging(true);
  };
  const drop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    const files = Array.from(event.dataTransfer.files);
    if (files.length > 0) onFiles(files);
  };

  return (
    <>
      <DropZoneCard
        $theme={theme}
        className={dragging ? 'dragover' : undefined}
        data-testid="source-drop-zone"
        onClick={() => chooser.current?.click()}
        onDragOver={over}
        onDragLeave={() => setDragging(false)}
        onDrop={drop}
      >
        <FolderSign $theme={theme}>📂</FolderSign>
        <DropText $theme={theme}>{t('sourceManager.dragDropFiles')}</DropText>
        <DropHint $theme={theme}>支持同时上传多个软件源JSON文件</DropHint>
      </DropZoneCard>
      <input
        ref={chooser}
        type="file"
        accept=".json,application/json"
        multiple
        hidden
        data-testid="source-file-input"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Emptied at once, so choosing the same file again is a change too.
          event.target.value = '';
          onFiles(files);
        }}
      />
    </>
  );
}
