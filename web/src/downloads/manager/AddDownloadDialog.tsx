// The dialog "添加新下载": a URL, a file name (filled from the URL while it is empty) and an
// optional folder. The page keeps the fields, so they survive closing and reopening.
import { Box, Buttons, CancelButton, CreateButton, DialogTitle, Field, Overlay } from './AddDownloadDialog.styles';
import { fileNameFromUrl } from './formInput';

export interface NewDownloadForm {
  url: string;
  fileName: string;
  downloadPath: string;
}

export const EMPTY_FORM: NewDownloadForm = { url: '', fileName: '', downloadPath: '' };

interface AddDownloadDialogProps {
  dark: boolean;
  form: NewDownloadForm;
  onChange: (update: (form: NewDownloadForm) => NewDownloadForm) => void;
  onCancel: () => void;
  onCreate: () => void;
}

export function AddDownloadDialog({ dark, form, onChange, onCancel, onCreate }: AddDownloadDialogProps) {
  return (
    <Overlay data-testid="add-download-dialog">
      <Box $dark={dark} role="dialog" aria-modal="true" aria-label="添加新下载">
        <DialogTitle $dark={dark}>添加新下载</DialogTitle>
        <Field $dark={dark}>
          <span>下载链接</span>
          <input
            type="url"
            placeholder="请输入下载链接"
            value={form.url}
            onChange={(event) => {
              const url = event.target.value;
              onChange((current) => ({ ...current, url, fileName: current.fileName || fileNameFromUrl(url) }));
            }}
          />
        </Field>
        <Field $dark={dark}>
          <span>文件名</span>
          <input
            type="text"
            placeholder="请输入文件名"
            value={form.fileName}
            onChange={(event) => {
              const fileName = event.target.value;
              onChange((current) => ({ ...current, fileName }));
            }}
          />
        </Field>
        <Field $dark={dark}>
          <span>下载路径 (可选)</span>
          <input
            type="text"
            placeholder="留空使用默认下载目录"
            value={form.downloadPath}
            onChange={(event) => {
              const downloadPath = event.target.value;
              onChange((current) => ({ ...current, downloadPath }));
            }}
          />
        </Field>
        <Buttons>
          <CancelButton type="button" onClick={onCancel}>
            取消
          </CancelButton>
          <CreateButton type="button" onClick={onCreate}>
            创建下载
          </CreateButton>
        </Buttons>
      </Box>
    </Overlay>
  );
}
