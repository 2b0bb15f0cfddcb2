import type { MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import {
  Backdrop,
  ButtonRow,
  CancelButton,
  ConfirmButton,
  DialogMessage,
  DialogTitle,
  Panel,
} from './Dialog.styles';
import type { DialogType } from './dialogManagers';
import { useDialogDismissal } from './useDialogDismissal';

interface ConfirmDialogProps {
  isOpen: boolean;
  title?: string;
  message?: string;
  confirmText?: string;
  cancelText?: string;
  onConfirm: () => void;
  onCancel: () => void;
  theme?: string;
  type?: DialogType;
}

export function ConfirmDialog({
  isOpen,
  title,
  message,
  confirmText,
  cancelText,
  onConfirm,
  onCancel,
  theme = 'light',
  type = 'default',
}: ConfirmDialogProps) {
  const { t } = useTranslation();
  useDialogDismissal(isOpen, onCancel);
  if (!isOpen) return null;
  const onBackdrop = (event: MouseEvent) => {
    if (event.target === event.currentTarget) onCancel();
  };
  return (
    <Backdrop $level={10001} onClick={onBackdrop} data-testid="confirm-dialog">
      <Panel $theme={theme} role="dialog" aria-modal="true">
        <DialogTitle>{title || t('dialog.confirm', '确认')}</DialogTitle>
        <DialogMessage $theme={theme} $spacing={24}>
          {message}
        </DialogMessage>
        <ButtonRow>
          <CancelButton type="button" $theme={theme} onClick={onCancel}>
            {cancelText || t('dialog.cancel', '取消')}
          </CancelButton>
          <ConfirmButton type="button" $kind={type} onClick={() => onConfirm()}>
            {confirmText || t('dialog.confirm', '确认')}
          </ConfirmButton>
        </ButtonRow>
      </Panel>
    </Backdrop>
  );
}
