// The dialog "添加新下载": a URL, a file name (filled from the URL while it is empty) and an
// optional folder. The page keeps the fields, so they survive closing and reopening.
import { createPortal } from 'react-dom';
import { Box, Buttons, CancelButton, CreateButton, DialogTitle, Field, Overlay } from './AddDownloadDialog.styles';
import { fileNameFromUrl } from './formInput';

export interface NewDownloadForm {
  url: string;
  fileName: string;
  downloadPath: string;
}

export const EMPTY_FORM: NewDownloadForm = { url: '', fileName: '', downloadPath: '' };

const FIELDS: { label: string; type: string; key: keyof NewDownloadForm; placeholder: string }[] = [
  { label: '下载链接', type: 'url', key: 'url', placeholder: '请输入下载链接' },
  { label: '文件名', type: 'text', key: 'fileName', placeholder: '请输入文件名' },
  { label: '下载路径 (可选)', type: 'text', key: 'downloadPath', placeholder: '留空使用默认下载目录' },
];

interface AddDownloadDialogProps {
  dark: boolean;
  form: NewDownloadForm;
  onChange: (update: (form: NewDownloadForm) => NewDownloadForm) => void;
  onCancel: () => void;
  onCreate: () => void;
}

// The layer lies over the whole window, sidebar included: drawn inside the page's layout it
// would stay within the main column's stacking context, under the sidebar, and inside the
// root's containment, which pins fixed boxes to it.
export function AddDownloadDialog(props: AddDownloadDialogProps) {
  return createPortal(<DialogLayer {...props} />, document.body);
}

function DialogLayer({ dark, form, onChange, onCancel, onCreate }: AddDownloadDialogProps) {
  return (
    <Overlay data-testid="add-download-dialog">
      <Box $dark={dark} role="dialog" aria-modal="true" aria-label="添加新下载">
        <DialogTitle $dark={dark}>添加新下载</DialogTitle>
        {FIELDS.map(({ label, type, key, placeholder }) => (
          <Field key={key} $dark={dark}>
            <span>{label}</span>
            <input
              type={type}
              placeholder={placeholder}
              value={form[key]}
              onChange={(event) => {
                const text = event.target.value;
                // A URL fills the file name while that is empty.
                onChange((current) =>
                  key === 'url'
                    ? { ...current, url: text, fileName: current.fileName || fileNameFromUrl(text) }
                    : { ...current, [key]: text },
                );
              }}
            />
          </Field>
        ))}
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
