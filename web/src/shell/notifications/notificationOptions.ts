import { commandErrorText } from '../../platform/coreCommands';

/** One toast, as callers describe it and as the toast list keeps it. */
export interface NotificationOptions {
  id?: number;
  type?: string;
  title?: string;
  message?: string;
  autoClose?: boolean;
  duration?: number;
  [key: string]: unknown;
}

export type NotificationRecord = NotificationOptions & {
  id: number;
  type: string;
  autoClose: boolean;
  duration: number;
};

export const DEFAULT_DURATION_MS = 5000;

// Callers hand over what they caught (`showError(error)`); a title or message that is not text is
// shown, and stored, as its text, since an object cannot be drawn.
function asText(value: unknown): string | undefined {
  if (value === undefined || value === null || typeof value === 'string') return value ?? undefined;
  return commandErrorText(value);
}

/** The caller's options laid over the defaults: every key the caller gives wins. */
export function completeNotification(options: NotificationOptions): NotificationRecord {
  const record = {
    id: Date.now() + Math.random(),
    type: 'info',
    autoClose: true,
    duration: DEFAULT_DURATION_MS,
    ...options,
  } as NotificationRecord;
  if ('title' in record) record.title = asText(record.title);
  if ('message' in record) record.message = asText(record.message);
  return record;
}

/** Milliseconds of the countdown; anything but a positive finite number counts as the default. */
export function countdownDuration(record: NotificationOptions): number {
  const { duration } = record;
  return typeof duration === 'number' && Number.isFinite(duration) && duration > 0 ? duration : DEFAULT_DURATION_MS;
}

type ShowFunction = (message?: string, title?: string, extra?: NotificationOptions) => number;

declare global {
  interface Window {
    showNotification?: (options: NotificationOptions) => number;
    showSuccess?: ShowFunction;
    showError?: ShowFunction;
    showWarning?: ShowFunction;
    showInfo?: ShowFunction;
    clearNotifications?: () => void;
  }
}
