// The shapes of the page's persistent messages.

export interface MessageAction {
  label: string;
  type: 'primary' | 'secondary' | string;
  action: string;
}

/** One stored message; `time` and `expiresAt` are ISO 8601 texts in UTC. */
export interface MessageRecord {
  id: number;
  title: string;
  content: string;
  type: string;
  time: string;
  read: boolean;
  source: string;
  actions: MessageAction[];
  metadata: Record<string, unknown>;
  priority: string;
  category?: string;
  persistent: boolean;
  expiresAt?: string;
  groupId?: string;
}

/** What callers hand to `addMessage`; every field is optional and other keys are ignored. */
export interface MessageInput {
  title?: string | null;
  message?: string | null;
  content?: string | null;
  type?: string | null;
  source?: string | null;
  actions?: MessageAction[] | null;
  metadata?: Record<string, unknown> | null;
  appId?: unknown;
  appName?: unknown;
  appVersion?: unknown;
  downloadUrl?: unknown;
  installPath?: unknown;
  progress?: unknown;
  status?: unknown;
  priority?: string | null;
  category?: string | null;
  tags?: unknown[] | null;
  relatedFiles?: unknown[] | null;
  errorCode?: unknown;
  stackTrace?: unknown;
  persistent?: boolean | null;
  expiresAt?: string | Date | number | null;
  groupId?: string | null;
}

export type MessageEvent =
  | 'messageAdded'
  | 'messageUpdated'
  | 'messageDeleted'
  | 'allMessagesRead'
  | 'allMessagesCleared'
  | 'messagesCleanedUp';

export type MessageListener = (event: MessageEvent, payload?: unknown) => void;

/** The message kinds and their `type` values. */
export const MESSAGE_CATEGORIES = {
  SYSTEM: 'system',
  DOWNLOAD: 'download',
  INSTALL: 'install',
  UPDATE: 'update',
  ERROR: 'error',
  WARNING: 'warning',
  SUCCESS: 'success',
  INFO: 'info',
  APP_POPUP: 'app_popup',
  NOTIFICATION: 'notification',
} as const;

const DEFAULT_TITLES: Record<string, string> = {
  system: '系统通知',
  download: '下载通知',
  install: '安装通知',
  update: '更新通知',
  error: '操作失败',
  warning: '警告',
  success: '操作成功',
  info: '信息',
  app_popup: '应用弹窗',
  notification: '系统通知',
};

/** The store's own title for a message of `type` that comes without one. */
export function defaultMessageTitle(type: unknown): string {
  return (typeof type === 'string' && Object.prototype.hasOwnProperty.call(DEFAULT_TITLES, type) && DEFAULT_TITLES[type]) || '通知';
}
