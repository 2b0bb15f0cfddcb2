// The button of a completed app: run the installer or open the file, as its action label says,
// and after an installer re-check the label for a while.
import { appKey, type CatalogApp } from '../../shared/appContracts';
import { commandErrorText, openFile, runInstaller } from '../../platform/coreCommands';
import type { ControllerContext } from './controllerContext';
import { checkInstallStatus, forgetFinishedFile, forgetIfFileGone, namesMissingFile } from './installStatus';
import { notifyError, notifyInfo, notifyWarning } from './notify';

const FIRST_RECHECK_MS = 2000;
const NEXT_RECHECK_MS = 3000;
// An installer can keep its file "安装" for good (nothing tells the page it has run), so the
// re-check gives up after this many looks instead of asking the core for ever.
export const MAX_INSTALL_CHECKS = 5;

function recheckInstall(ctx: ControllerContext, key: string, filePath: string): void {
  let checks = 0;
  const look = async () => {
    checks += 1;
    await checkInstallStatus(ctx.store, key, filePath);
    if (checks < MAX_INSTALL_CHECKS && ctx.store.getAppActionState(key).action === '安装') {
      ctx.timers.after(NEXT_RECHECK_MS, () => void look());
    }
  };
  ctx.timers.after(FIRST_RECHECK_MS, () => void look());
}

export async function handleCompletedAction(ctx: ControllerContext, app: CatalogApp): Promise<void> {
  const key = appKey(app);
  const state = ctx.store.getDownloadState(key);
  const { action } = ctx.store.getAppActionState(key);
  const filePath = state.filePath;
  if (state.status !== 'completed' || !filePath) {
    notifyWarning('文件尚未下载完成或文件路径不存在');
    return;
  }
  try {
    if (await forgetIfFileGone(ctx.store, key, filePath)) return;
    if (action === '安装') {
      await runInstaller(filePath);
      notifyInfo('正在运行安装程序...');
      recheckInstall(ctx, key, filePath);
    } else {
      await openFile(filePath);
      notifyInfo('正在打开应用...');
    }
  } catch (error) {
    const message = commandErrorText(error);
    console.error('操作失败:', error);
    notifyError(`操作失败: ${message}`);
    if (namesMissingFile(message)) {
      console.log('文件操作失败，可能文件已被删除，切换到下载状态');
      forgetFinishedFile(ctx.store, key);
    }
  }
}
