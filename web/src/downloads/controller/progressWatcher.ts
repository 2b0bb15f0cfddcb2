// Keeps the per-app states in step with the core's tasks: a poll every second while any app is
// downloading, a check of the paused apps when none is, and one reconciliation a second after
// start for the states remembered from an earlier run (the core forgets its tasks on restart).
//
// Answers come back while the user goes on acting, so a result is applied only while the app
// still follows the task it was asked about: a cancel or a new start in between is never undone
// by an answer about the old task.
import type { AppDownloadState, AppDownloadStatus } from '../../shared/appContracts';
import { getDownloadProgress, type DownloadTask } from '../../platform/coreCommands';
import type { ControllerContext } from './controllerContext';
import { checkInstallStatus } from './installStatus';
import { forgetTaskApp } from './taskAppKeys';

const POLL_INTERVAL_MS = 1000;
const RECONCILE_DELAY_MS = 1000;

type Entry = [key: string, state: AppDownloadState];

/** What an app that has lost its task goes back to. */
const TASK_GONE: Partial<AppDownloadState> = {
  status: 'idle',
  progress: 0,
  taskId: null,
  speed: null,
  totalSize: 0,
  downloadedSize: 0,
};

/**
 * The app lets go of a task the core no longer runs. The task (a cancelled one stays listed) is
 * no longer the app's, so removing it on the manager page later leaves the app alone.
 */
function loseTask(ctx: ControllerContext, key: string, taskId: string): void {
  forgetTaskApp(taskId);
  ctx.store.updateDownloadState(key, TASK_GONE);
}

function isTask(value: unknown): value is DownloadTask {
  return typeof value === 'object' && value !== null && typeof (value as DownloadTask).status === 'string';
}

function follows(ctx: ControllerContext, key: string, taskId: string, status?: AppDownloadStatus): boolean {
  const current = ctx.store.getDownloadState(key);
  return current.taskId === taskId && (status === undefined || current.status === status);
}

/** The completed state of a finished task, and the check of its file's action. */
export function completeFromTask(ctx: ControllerContext, key: string, task: DownloadTask): void {
  const filePath = typeof task.file_path === 'string' ? task.file_path : '';
  ctx.store.updateDownloadState(key, { status: 'completed', progress: 100, filePath });
  if (filePath) void checkInstallStatus(ctx.store, key, filePath);
}

async function pollOne(ctx: ControllerContext, [key, { taskId }]: Entry): Promise<void> {
  const id = taskId as string;
  let answer: unknown;
  try {
    answer = await getDownloadProgress(id);
  } catch (error) {
    console.error(`获取下载进度失败 (${key}):`, error);
    if (follows(ctx, key, id)) ctx.store.updateDownloadState(key, { status: 'failed' });
    return;
  }
  if (!follows(ctx, key, id)) return;
  if (!isTask(answer) || answer.status === 'Cancelled') {
    // The core no longer runs this task (a restart, or a cancel elsewhere): nothing to wait for.
    console.log('下载任务已不存在或已取消，重置状态:', key);
    loseTask(ctx, key, id);
    return;
  }
  const progressFields: Partial<AppDownloadState> = {
    progress: Math.round(Number(answer.progress) || 0),
    speed: answer.speed || '0.0 B/s',
    totalSize: answer.total_size || 0,
    downloadedSize: answer.downloaded_size || 0,
  };
  if (answer.progress >= 100 || answer.status === 'Completed') {
    ctx.store.updateDownloadState(key, progressFields);
    completeFromTask(ctx, key, answer);
  } else if (answer.status === 'Failed' || answer.status === 'Error') {
    ctx.store.updateDownloadState(key, { ...progressFields, status: 'failed' });
  } else if (answer.status === 'Paused') {
    ctx.store.updateDownloadState(key, { ...progressFields, status: 'paused' });
  } else {
    ctx.store.updateDownloadState(key, progressFields);
  }
}

/** One pass over the apps downloading with a task at this moment, one after the other. */
export async function pollDownloadProgress(ctx: ControllerContext): Promise<void> {
  const entries = Object.entries(ctx.store.getSnapshot().downloadStates).filter(
    ([, state]) => state.status === 'downloading' && state.taskId,
  );
  for (const entry of entries) await pollOne(ctx, entry);
}

// The app's status from the core's task after the page lost track of a step under way.
function settledStatus(task: DownloadTask): AppDownloadStatus | null {
  switch (task.status) {
    case 'Downloading':
      return 'downloading';
    case 'Failed':
    case 'Error':
      return 'failed';
    case 'Completed':
      return 'completed';
    case 'Cancelled':
      return null;
    default:
      // Paused, or Pending (not running): the user can resume or cancel it from here.
      return 'paused';
  }
}

interface ReconcileTexts {
  invalid: string;
  missing: string;
}

// One remembered state against the core: a paused app whose task is gone, failed or cancelled
// goes back to idle; a pause or resume that was under way takes the core's status.
async function reconcileOne(ctx: ControllerContext, [key, entry]: Entry, texts: ReconcileTexts): Promise<void> {
  const id = entry.taskId as string;
  let answer: unknown;
  try {
    answer = await getDownloadProgress(id);
  } catch {
    if (!follows(ctx, key, id, entry.status)) return;
    console.log(texts.missing + key);
    loseTask(ctx, key, id);
    return;
  }
  if (!follows(ctx, key, id, entry.status)) return;
  const task = isTask(answer) ? answer : null;
  if (entry.status === 'paused') {
    if (task && !['Failed', 'Error', 'Cancelled'].includes(task.status)) return;
    console.log(texts.invalid + key);
    loseTask(ctx, key, id);
    return;
  }
  const status = task ? settledStatus(task) : null;
  if (!task || !status) {
    console.log(texts.invalid + key);
    loseTask(ctx, key, id);
  } else if (status === 'completed') {
    completeFromTask(ctx, key, task);
  } else {
    ctx.store.updateDownloadState(key, { status });
  }
}

async function reconcile(ctx: ControllerContext, entries: Entry[], texts: ReconcileTexts): Promise<void> {
  for (const entry of entries) await reconcileOne(ctx, entry, texts);
}

const withTask =
  (...statuses: AppDownloadStatus[]) =>
  ([, state]: Entry) =>
    statuses.includes(state.status) && Boolean(state.taskId);

/** Starts watching; the returned function stops every timer of the watcher. */
export function startProgressWatcher(ctx: ControllerContext): () => void {
  const { store, timers } = ctx;
  let stopPolling: (() => void) | null = null;
  let seen: unknown = null;
  let pausedCheck: 'idle' | 'running' | 'again' = 'idle';

  const checkPausedStates = async () => {
    if (pausedCheck !== 'idle') {
      pausedCheck = 'again';
      return;
    }
    do {
      pausedCheck = 'running';
      const paused = Object.entries(store.getSnapshot().downloadStates).filter(withTask('paused'));
      await reconcile(ctx, paused, { invalid: '清理无效的暂停任务: ', missing: '任务不存在，重置状态: ' });
    } while ((pausedCheck as string) === 'again');
    pausedCheck = 'idle';
  };

  // At start and after every change of the download-state map, decided afresh from that map.
  const decide = () => {
    const states = store.getSnapshot().downloadStates;
    if (states === seen) return;
    seen = states;
    stopPolling?.();
    stopPolling = null;
    const entries = Object.values(states);
    if (entries.some((state) => state.status === 'downloading')) {
      stopPolling = timers.every(POLL_INTERVAL_MS, () => void pollDownloadProgress(ctx));
    } else if (entries.some((state) => state.status === 'paused')) {
      void checkPausedStates();
    }
  };

  const loaded = Object.entries(store.getSnapshot().downloadStates).filter(withTask('paused', 'pausing', 'resuming'));
  const stopReconcile = timers.after(RECONCILE_DELAY_MS, () => {
    void reconcile(ctx, loaded, { invalid: '启动时清理无效的暂停任务: ', missing: '启动时任务不存在，重置状态: ' });
  });
  const unsubscribe = store.subscribe(decide);
  decide();
  return () => {
    unsubscribe();
    stopReconcile();
    stopPolling?.();
  };
}
