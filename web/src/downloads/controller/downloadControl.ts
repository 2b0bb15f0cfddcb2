// Pause, resume, cancel and open for an app whose download has begun. The step under way shows
// on the app's button at once ("pausing", "resuming"); a refused command puts the status back
// and shows the core's own text.
import { appKey, type CatalogApp, type DownloadControlAction } from '../../shared/appContracts';
import {
  cancelDownload,
  commandErrorText,
  getDownloadProgress,
  openFile,
  pauseDownload,
  resumeDownload,
  type DownloadTask,
} from '../../platform/coreCommands';
import type { ControllerContext } from './controllerContext';
import { forgetFinishedFile, forgetIfFileGone, namesMissingFile } from './installStatus';
import { notifyError } from './notify';
import { completeFromTask } from './progressWatcher';
import { forgetTaskApp } from './taskAppKeys';

function forgetCancelledTask(ctx: ControllerContext, key: string, taskId: string): void {
  forgetTaskApp(taskId);
  ctx.store.updateDownloadState(key, { status: 'idle', progress: 0, taskId: null });
}

// Before a resume: the core's task may have moved on while the app was paused. True when the
// resume should go ahead (the task is paused, unknown, or its query failed). A task cancelled
// meanwhile (in the download manager) can never be resumed: the app goes back to idle, as after
// a cancel here, or its button would stay "paused" for good.
async function resumeStillWanted(ctx: ControllerContext, key: string, taskId: string): Promise<boolean> {
  let task: DownloadTask | null;
  try {
    task = await getDownloadProgress(taskId);
  } catch (error) {
    console.warn('获取任务状态失败:', error);
    return true;
  }
  if (!task || task.status === 'Paused') return true;
  console.log('任务状态不是暂停状态，无法恢复:', task.status);
  if (task.status === 'Downloading') ctx.store.updateDownloadState(key, { status: 'downloading' });
  else if (task.status === 'Completed') completeFromTask(ctx, key, task);
  else if (task.status === 'Failed' || task.status === 'Error') ctx.store.updateDownloadState(key, { status: 'failed' });
  else if (task.status === 'Cancelled') forgetCancelledTask(ctx, key, taskId);
  return false;
}

async function pause(ctx: ControllerContext, key: string, taskId: string): Promise<void> {
  ctx.store.updateDownloadState(key, { status: 'pausing' });
  await pauseDownload(taskId);
  ctx.store.updateDownloadState(key, { status: 'paused' });
}

async function resume(ctx: ControllerContext, key: string, taskId: string): Promise<void> {
  if (!(await resumeStillWanted(ctx, key, taskId))) return;
  ctx.store.updateDownloadState(key, { status: 'resuming' });
  await resumeDownload(taskId);
  ctx.store.updateDownloadState(key, { status: 'downloading' });
}

async function cancel(ctx: ControllerContext, key: string, taskId: string): Promise<void> {
  await cancelDownload(taskId);
  forgetCancelledTask(ctx, key, taskId);
}

// A build's "completed" outlives its file (it is kept across restarts, and nothing else looks at
// the file again), so a press that finds the file gone offers the download again.
async function openFinishedFile(ctx: ControllerContext, key: string, filePath: string): Promise<void> {
  try {
    if (await forgetIfFileGone(ctx.store, key, filePath)) return;
    await openFile(filePath);
  } catch (error) {
    const message = commandErrorText(error);
    console.error('打开文件失败:', error);
    notifyError(`无法打开文件: ${message}`);
    if (namesMissingFile(message)) forgetFinishedFile(ctx.store, key);
  }
}

const STEPS = { pause, resume, cancel };
const RESTORED: Partial<Record<DownloadControlAction, 'downloading' | 'paused'>> = {
  pause: 'downloading',
  resume: 'paused',
};

export async function handleDownloadControl(
  ctx: ControllerContext,
  app: CatalogApp,
  action: DownloadControlAction,
): Promise<void> {
  const key = appKey(app);
  const state = ctx.store.getDownloadState(key);
  if (action === 'open') {
    if (state.status === 'completed' && state.filePath) await openFinishedFile(ctx, key, state.filePath);
    return;
  }
  const step = Object.prototype.hasOwnProperty.call(STEPS, action) ? STEPS[action] : undefined;
  if (!step || !state.taskId) return;
  try {
    await step(ctx, key, state.taskId);
  } catch (error) {
    console.error(`下载控制操作失败 (${action}):`, error);
    notifyError(`操作失败: ${commandErrorText(error)}`);
    const restored = RESTORED[action];
    if (restored) ctx.store.updateDownloadState(key, { status: restored });
  }
}
