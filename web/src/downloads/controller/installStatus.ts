// The action label of a finished file, asked of the core, and the way back to "下载" when the
// file has gone.
import { fileExists, getFileAction } from '../../platform/coreCommands';
import type { DownloadStateStore } from '../state/DownloadStateStore';
import { isInstalledAction } from '../state/storedStates';
import { notifyWarning } from './notify';

/** True when the core's refusal says the file is not there. */
export const namesMissingFile = (text: string) => text.includes('文件不存在') || text.includes('No such file');

/** The file is gone: the app offers the download again. */
export function forgetFinishedFile(store: DownloadStateStore, key: string): void {
  store.updateAppActionState(key, { action: '下载', isInstalled: false });
  store.updateDownloadState(key, { status: 'idle', progress: 0, filePath: null, taskId: null });
}

/**
 * Before a finished file is opened or run: when it is gone, the app offers the download again,
 * the user is told, and the answer is true.
 */
export async function forgetIfFileGone(store: DownloadStateStore, key: string, filePath: string): Promise<boolean> {
  if (await fileExists(filePath)) return false;
  console.log('文件不存在，切换到下载状态:', filePath);
  forgetFinishedFile(store, key);
  notifyWarning('文件已被删除，请重新下载');
  return true;
}

export async function checkInstallStatus(
  store: DownloadStateStore,
  key: string,
  filePath: string | null | undefined,
): Promise<void> {
  if (!filePath) return;
  try {
    if (!(await fileExists(filePath))) {
      console.log('安装程序文件不存在，切换到下载状态:', filePath);
      forgetFinishedFile(store, key);
      return;
    }
    const action = await getFileAction(filePath);
    store.updateAppActionState(key, { action, isInstalled: isInstalledAction(action) });
  } catch (error) {
    console.error('检查应用安装状态失败:', error);
    store.updateAppActionState(key, { action: '下载', isInstalled: false });
  }
}
