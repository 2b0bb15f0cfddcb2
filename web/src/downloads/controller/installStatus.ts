// The action label of a finished file, asked of the core, and the way back to "下载" when the
// file has gone.
import { fileExists, getFileAction } from '../../platform/coreCommands';
import type { DownloadStateStore } from '../state/DownloadStateStore';
import { isInstalledAction } from '../state/storedStates';

/** True when the core's refusal says the file is not there. */
export const namesMissingFile = (text: string) => text.includes('文件不存在') || text.includes('No such file');

/** The file is gone: the app offers the download again. */
export function forgetFinishedFile(store: DownloadStateStore, key: string): void {
  store.updateAppActionState(key, { action: '下载', isInstalled: false });
  store.updateDownloadState(key, { status: 'idle', progress: 0, filePath: null, taskId: null });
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
