// How the download manager shows a task's status: its label, its colour and the buttons the
// status allows.
import type { DownloadStatus } from '../../platform/coreCommands';

export type ButtonKind = 'start' | 'pause' | 'cancel' | 'remove';
export type TaskAction = 'start' | 'resume' | 'pause' | 'cancel' | 'launchInstaller' | 'copy' | 'remove';

export interface TaskButton {
  action: TaskAction;
  label: string;
  kind: ButtonKind;
}

const GREY = '#6c757d';

export const taskStatusLabels: Record<string, { label: string; colour: string }> = {
  Pending: { label: '等待中', colour: GREY },
  Downloading: { label: '下载中', colour: '#007bff' },
  Paused: { label: '已暂停', colour: '#ffc107' },
  Completed: { label: '已完成', colour: '#28a745' },
  Failed: { label: '下载失败', colour: '#dc3545' },
  Cancelled: { label: '已取消', colour: GREY },
};

/** The label and colour of a status; any other value shows as itself, in grey. */
export function statusLook(status: string): { label: string; colour: string } {
  return Object.prototype.hasOwnProperty.call(taskStatusLabels, status)
    ? taskStatusLabels[status]
    : { label: String(status), colour: GREY };
}

const INSTALLER_EXTENSIONS = ['exe', 'msi', 'dmg', 'pkg', 'deb', 'rpm', 'appimage'];

/** The part after the last "." (the whole name without one), lower-cased, names an installer. */
export function isInstallerFileName(fileName: string): boolean {
  const extension = fileName.slice(fileName.lastIndexOf('.') + 1).toLowerCase();
  return INSTALLER_EXTENSIONS.includes(extension);
}

const COPY: TaskButton = { action: 'copy', label: '创建副本', kind: 'start' };
const REMOVE: TaskButton = { action: 'remove', label: '删除', kind: 'remove' };
const CANCEL: TaskButton = { action: 'cancel', label: '取消', kind: 'cancel' };

export function taskButtons(status: DownloadStatus | string, fileName: string): TaskButton[] {
  switch (status) {
    case 'Pending':
      return [{ action: 'start', label: '开始', kind: 'start' }];
    case 'Downloading':
      return [{ action: 'pause', label: '暂停', kind: 'pause' }, CANCEL];
    case 'Paused':
      return [{ action: 'resume', label: '恢复', kind: 'start' }, CANCEL];
    case 'Completed':
      return [
        ...(isInstallerFileName(fileName)
          ? [{ action: 'launchInstaller', label: '运行安装程序', kind: 'start' } as const]
          : []),
        COPY,
        REMOVE,
      ];
    case 'Failed':
    case 'Cancelled':
      return [COPY, REMOVE];
    default:
      return [];
  }
}
