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

/** The caller's options laid over the defaults: every key the caller gives wins. */
export function completeNotification(options: NotificationOptions): NotificationRecord {
  return {
    id: Date.now() + Math.random(),
    type: 'info',
    autoClose: true,
    duration: DEFAULT_DURATION_MS,
    ...options,
  } as NotificationRecord;
}

/** Milliseconds of the countdown; an absent or zero duration counts as the default. */
export function countdownDuration(record: NotificationOptions): number {
  return record.duration || DEFAULT_DURATION_MS;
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
