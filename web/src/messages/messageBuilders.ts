// Message inputs for toasts, app pop-ups, downloads and installs. Each builder only shapes the
// input; the store decides about duplicates and defaults.
import { downloadStatusText, installStatusText } from './statusTexts';
import { defaultMessageTitle, type MessageAction, type MessageInput } from './messageTypes';

const action = (label: string, type: 'primary' | 'secondary', id: string): MessageAction => ({
  label,
  type,
  action: id,
});

const NOTIFICATION_ACTIONS: Record<string, MessageAction[]> = {
  download: [action('查看下载', 'primary', 'viewDownload')],
  error: [action('重试', 'primary', 'retry'), action('忽略', 'secondary', 'dismiss')],
  update: [action('立即更新', 'primary', 'update'), action('稍后提醒', 'secondary', 'remind')],
};

const POPUP_ACTIONS: Record<string, MessageAction[]> = {
  update_available: [action('立即更新', 'primary', 'update'), action('稍后提醒', 'secondary', 'remind')],
  install_complete: [action('启动应用', 'primary', 'launch'), action('查看详情', 'secondary', 'details')],
  error: [action('重试', 'primary', 'retry'), action('查看日志', 'secondary', 'viewLog')],
};

const DOWNLOAD_ACTIONS: Record<string, MessageAction[]> = {
  downloading: [action('暂停', 'secondary', 'pause'), action('取消', 'secondary', 'cancel')],
  paused: [action('继续', 'primary', 'resume'), action('取消', 'secondary', 'cancel')],
  completed: [action('安装', 'primary', 'install'), action('打开文件夹', 'secondary', 'openFolder')],
  error: [action('重试', 'primary', 'retry'), action('删除', 'secondary', 'delete')],
};

const INSTALL_ACTIONS: Record<string, MessageAction[]> = {
  installing: [action('取消安装', 'secondary', 'cancel')],
  completed: [action('启动应用', 'primary', 'launch'), action('创建快捷方式', 'secondary', 'createShortcut')],
  error: [action('重试安装', 'primary', 'retry'), action('查看错误', 'secondary', 'viewError')],
};

function actionsFor(table: Record<string, MessageAction[]>, key: unknown): MessageAction[] {
  return typeof key === 'string' && Object.prototype.hasOwnProperty.call(table, key) ? table[key].map((a) => ({ ...a })) : [];
}

/** The toast record as the toast container completes it. */
export interface NotificationLike {
  id?: number;
  type?: string;
  title?: string;
  message?: string;
  duration?: number;
  autoClose?: boolean;
}

export function notificationMessage(options: NotificationLike): MessageInput {
  return {
    title: options.title || defaultMessageTitle(options.type),
    content: options.message || '',
    type: options.type,
    source: 'notification',
    metadata: {
      duration: options.duration,
      autoClose: options.autoClose,
      originalNotificationId: options.id,
    },
    actions: actionsFor(NOTIFICATION_ACTIONS, options.type),
  };
}

export interface PopupApp {
  id?: unknown;
  name?: unknown;
  version?: unknown;
  icon?: unknown;
  description?: unknown;
}

export interface Popup {
  title?: string;
  message?: string;
  content?: string;
  type?: string;
  category?: string;
  priority?: string;
  persistent?: boolean;
  groupId?: string;
  actions?: MessageAction[];
  metadata?: Record<string, unknown>;
}

export function appPopupMessage(app: PopupApp, popup: Popup): MessageInput {
  return {
    title: popup.title || `${app.name} - 应用弹窗`,
    content: popup.message || popup.content,
    type: popup.type || 'app_popup',
    source: 'app_popup',
    category: popup.category || 'app',
    priority: popup.priority || 'normal',
    persistent: popup.persistent || false,
    groupId: popup.groupId || `app_${app.id}_${popup.type}`,
    actions: popup.actions || actionsForPopup(popup.type),
    appId: app.id,
    appName: app.name,
    appVersion: app.version,
    metadata: { ...popup.metadata, appIcon: app.icon, appDescription: app.description, popupType: popup.type },
  };
}

function actionsForPopup(type: unknown): MessageAction[] {
  const actions = actionsFor(POPUP_ACTIONS, type);
  return actions.length ? actions : [action('确定', 'primary', 'dismiss')];
}

export interface DownloadReport {
  title?: string;
  message?: string;
  appId?: unknown;
  appName?: unknown;
  url?: unknown;
  progress?: unknown;
  status?: unknown;
  speed?: unknown;
  remainingTime?: unknown;
  fileSize?: unknown;
  downloadedSize?: unknown;
}

export function downloadMessage(download: DownloadReport): MessageInput {
  return {
    title: download.title || `下载 ${download.appName || '应用'}`,
    content: download.message || downloadStatusText(download.status, download.progress),
    type: 'download',
    source: 'download_manager',
    category: 'download',
    priority: download.status === 'error' ? 'high' : 'normal',
    persistent: false,
    groupId: `download_${download.appId}`,
    actions: actionsFor(DOWNLOAD_ACTIONS, download.status),
    appId: download.appId,
    appName: download.appName,
    downloadUrl: download.url,
    progress: download.progress,
    status: download.status,
    metadata: {
      progress: download.progress,
      status: download.status,
      speed: download.speed,
      remainingTime: download.remainingTime,
      fileSize: download.fileSize,
      downloadedSize: download.downloadedSize,
    },
  };
}

export interface InstallReport {
  title?: string;
  message?: string;
  appId?: unknown;
  appName?: unknown;
  installPath?: unknown;
  progress?: unknown;
  status?: unknown;
  installedFiles?: unknown;
  errorCode?: unknown;
}

export function installMessage(install: InstallReport): MessageInput {
  return {
    title: install.title || `安装 ${install.appName || '应用'}`,
    content: install.message || installStatusText(install.status, install.progress),
    type: 'install',
    source: 'installer',
    category: 'install',
    priority: install.status === 'error' ? 'high' : 'normal',
    persistent: false,
    groupId: `install_${install.appId}`,
    actions: actionsFor(INSTALL_ACTIONS, install.status),
    appId: install.appId,
    appName: install.appName,
    installPath: install.installPath,
    progress: install.progress,
    status: install.status,
    errorCode: install.errorCode,
    metadata: {
      progress: install.progress,
      status: install.status,
      installPath: install.installPath,
      installedFiles: install.installedFiles,
      errorCode: install.errorCode,
    },
  };
}
