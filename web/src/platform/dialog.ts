// The native dialogs of the core's dialog service.
import { invoke } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type DialogKind = 'info' | 'warning' | 'error';

export interface MessageDialogOptions {
  title?: string;
  kind?: DialogKind;
}

export interface ConfirmDialogOptions extends MessageDialogOptions {
  okLabel?: string;
  cancelLabel?: string;
}

// A file picker, or a folder picker with `directory`: null when cancelled, the chosen path,
// or with `multiple` the chosen paths.
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

function messageArgs(message: string, options: MessageDialogOptions | string | undefined) {
  const given = typeof options === 'string' ? { title: options } : (options ?? {});
  return { message, ...given };
}

// True when the user chose the confirm button; false for cancel or a closed box.
export function confirm(
  message: string,
  options?: ConfirmDialogOptions | string,
): Promise<boolean> {
  return invoke<boolean>('plugin:dialog|confirm', messageArgs(message, options));
}

// Resolves once the box has been dismissed.
export function message(text: string, options?: MessageDialogOptions | string): Promise<void> {
  return invoke<void>('plugin:dialog|message', messageArgs(text, options));
}
