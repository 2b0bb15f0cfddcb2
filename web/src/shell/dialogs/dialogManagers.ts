import { DialogManager } from './DialogManager';

export type DialogType = 'default' | 'danger' | 'warning';

export interface ConfirmDialogOptions {
  title?: string;
  message?: string;
  confirmText?: string;
  cancelText?: string;
  type?: DialogType;
}

export interface PromptDialogOptions {
  title?: string;
  message?: string;
  defaultValue?: string;
  placeholder?: string;
  confirmText?: string;
  cancelText?: string;
  inputType?: string;
  /** True when the text is acceptable, else the error to show (false or empty: a general one). */
  validation?: (text: string) => true | string | false | null | undefined;
}

export class ConfirmDialogManager extends DialogManager<ConfirmDialogOptions, boolean> {
  constructor() {
    super(() => true, false);
  }
}

export class PromptDialogManager extends DialogManager<PromptDialogOptions, string | null> {
  constructor() {
    super((text) => text ?? '', null);
  }
}

export const confirmDialogManager = new ConfirmDialogManager();
export const promptDialogManager = new PromptDialogManager();
