// What the download manager's buttons do. No button waits for an earlier press: a second press
// sends its command again, and the core's answer (or its refusal) decides.
import {
  cancelDownload,
  commandErrorText,
  createCopyDownload,
  pauseDownload,
  removeDownloadTask,
  resumeDownload,
  runInstaller,
  startDownload,
  type DownloadTask,
} from '../../platform/coreCommands';
import { askText } from '../../shared/askUser';
import { takeTaskApp } from '../controller/taskAppKeys';
import { parseCopyCount } from './formInput';
import type { TaskAction } from './taskStatus';

export interface TaskActionHost {
  loadTasks: () => Promise<void>;
  onDownloadRemoved?: (appKey: string, taskId: string) => void;
}

const showError = (message: string) => window.showError?.(message);
const showSuccess = (message: string) => window.showSuccess?.(message);

// A command whose refusal is logged and, with a toast prefix, shown with the core's text.
async function attempt(run: () => Promise<unknown>, logText: string, toastPrefix?: string): Promise<boolean> {
  try {
    await run();
    return true;
  } catch (error) {
    console.error(logText, error);
    if (toastPrefix) showError(`${toastPrefix}${commandErrorText(error)}`);
    return false;
  }
}

export async function launchInstaller(filePath: string): Promise<void> {
  if (await attempt(() => runInstaller(filePath), '启动安装程序失败:', '启动安装程序失败: ')) {
    console.log('安装程序启动成功');
  }
}

async function createCopies(taskId: string, host: TaskActionHost): Promise<void> {
  const count = parseCopyCount(await askText('请输入要创建的副本数量:', '1'));
  if (count === null) {
    showError('请输入有效的副本数量');
    return;
  }
  try {
    const ids = await createCopyDownload(taskId, count);
    console.log('创建副本成功:', ids);
    void host.loadTasks();
    showSuccess(`成功创建 ${Array.isArray(ids) ? ids.length : 0} 个副本`);
  } catch (error) {
    console.error('创建副本失败:', error);
    showError(`创建副本失败: ${commandErrorText(error)}`);
  }
}

async function removeTask(taskId: string, host: TaskActionHost): Promise<void> {
  if (!(await attempt(() => removeDownloadTask(taskId), '删除下载任务失败:'))) return;
  void host.loadTasks();
  if (!host.onDownloadRemoved) return;
  const key = takeTaskApp(taskId);
  if (key !== undefined) host.onDownloadRemoved(key, taskId);
}

export function runTaskAction(action: TaskAction, task: DownloadTask, host: TaskActionHost): Promise<unknown> {
  switch (action) {
    case 'start':
      return attempt(() => startDownload(task.id), '开始下载失败:', '开始下载失败: ');
    case 'resume':
      return attempt(() => resumeDownload(task.id), '恢复下载失败:', '恢复下载失败: ');
    case 'pause':
      return attempt(() => pauseDownload(task.id), '暂停下载失败:');
    case 'cancel':
      return attempt(() => cancelDownload(task.id), '取消下载失败:');
    case 'launchInstaller':
      return launchInstaller(task.file_path);
    case 'copy':
      return createCopies(task.id, host);
    case 'remove':
      return removeTask(task.id, host);
  }
}
