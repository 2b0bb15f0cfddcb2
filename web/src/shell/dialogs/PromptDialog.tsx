import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import {
  Backdrop,
  ButtonRow,
  CancelButton,
  DialogMessage,
  DialogTitle,
  Panel,
  PromptConfirmButton,
} from './Dialog.styles';
import type { PromptDialogOptions } from './dialogManagers';
import { FieldBox, FieldError, PromptInput, PromptTextArea } from './PromptDialog.styles';
import { useDialogDismissal } from './useDialogDismissal';

type PromptDialogProps = Omit<PromptDialogOptions, 'validation'> & {
  isOpen: boolean;
  onConfirm: (text: string) => void;
  onCancel: () => void;
  theme?: string;
  validation?: PromptDialogOptions['validation'];
};

const FOCUS_DELAY_MS = 100;

export function PromptDialog({
  isOpen,
  title,
  message,
  defaultValue = '',
  placeholder,
  confirmText,
  cancelText,
  onConfirm,
  onCancel,
  theme = 'light',
  inputType = 'text',
  validation,
}: PromptDialogProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(defaultValue);
  const [error, setError] = useState('');
  const fieldRef = useRef<HTMLInputElement & HTMLTextAreaElement>(null);
  useDialogDismissal(isOpen, onCancel);

  useEffect(() => {
    if (!isOpen) return undefined;
    setText(defaultValue);
    setError('');
    const timer = window.setTimeout(() => {
      fieldRef.current?.focus();
      fieldRef.current?.select();
    }, FOCUS_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [isOpen, defaultValue]);

  if (!isOpen) return null;

  const confirm = () => {
    if (validation) {
      const verdict = validation(text);
      if (verdict !== true) {
        setError(verdict || t('dialog.invalidInput', '输入无效'));
        return;
      }
    }
    setError('');
    onConfirm(text);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && inputType !== 'textarea') {
      event.preventDefault();
      confirm();
    }
  };
  const onBackdrop = (event: MouseEvent) => {
    if (event.target === event.currentTarget) onCancel();
  };
  const fieldProps = {
    ref: fieldRef,
    $theme: theme,
    value: text,
    placeholder,
    onKeyDown,
    onChange: (event: { target: { value: string } }) => {
      setText(event.target.value);
      setError('');
    },
  };

  return (
    <Backdrop $level={10002} onClick={onBackdrop} data-testid="prompt-dialog">
      <Panel $theme={theme} role="dialog" aria-modal="true">
        <DialogTitle>{title || t('dialog.input', '输入')}</DialogTitle>
        {message && (
          <DialogMessage $theme={theme} $spacing={16}>
            {message}
          </DialogMessage>
        )}
        <FieldBox>
          {inputType === 'textarea' ? <PromptTextArea {...fieldProps} /> : <PromptInput type={inputType} {...fieldProps} />}
          {error && <FieldError role="alert">{error}</FieldError>}
        </FieldBox>
        <ButtonRow>
          <CancelButton type="button" $theme={theme} onClick={onCancel}>
            {cancelText || t('dialog.cancel', '取消')}
          </CancelButton>
          <PromptConfirmButton type="button" onClick={confirm}>
            {confirmText || t('dialog.confirm', '确认')}
          </PromptConfirmButton>
        </ButtonRow>
      </Panel>
    </Backdrop>
  );
}
