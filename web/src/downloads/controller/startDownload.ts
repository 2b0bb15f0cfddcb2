// A press of an app's download button: a core task for the app's URL (a second URL when the
// first cannot be taken), started and followed by polling; when the core can take neither, the
// page's own downloader fetches the file.
import { appKey, type CatalogApp } from '../../shared/appContracts';
import { commandErrorText, createDownloadTask, startDownload } from '../../platform/coreCommands';
import type { ControllerContext } from './controllerContext';
import { handleDownloadControl } from './downloadControl';
import { FLASH_GREEN, FLASH_RED, showFlashMessage } from './flashMessage';
import { notifyError } from './notify';
import { rememberTaskApp } from './taskAppKeys';

// A second press of the same app is ignored while its start runs and this long after.
const START_GUARD_MS = 1000;

export const BOTH_URLS_FAILED = '下载失败: 主要URL和回退URL都无法访问';

export interface DownloadRequest {
  url: string;
  fileName: string;
  downloadPath: null;
  appId: string;
  fallbackUrl?: string;
  isFailover?: boolean;
}

export interface CreatedTask {
  taskId: string;
  finalUrl: string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

// A rejection with nothing in it (null, undefined) has no text to show: the message then says
// the error is unknown.
const failureText = (failure: unknown): string => (failure == null ? '' : commandErrorText(failure));

/**
 * The file name the URL promises: its last path segment, percent-decoded, when it has a ".";
 * otherwise the app's name.
 */
export function expectedFileName(url: string, appName: string): string {
  try {
    const segment = new URL(url).pathname.split('/').pop() ?? '';
    return segment.includes('.') ? decodeURIComponent(segment) : appName;
  } catch (error) {
    console.warn('无法从URL解析文件名，使用应用名称:', error);
    return appName;
  }
}

/** The task for the app's URL, or for its second URL when the first cannot be taken. */
export async function createDownloadWithFallback(
  app: CatalogApp,
  createTask: (request: DownloadRequest) => Promise<CreatedTask>,
): Promise<CreatedTask> {
  const fileName = text(app.filename) || text(app.name);
  const primaryUrl = text(app.downloadUrl);
  const fallbackUrl = text(app.originalDownloadUrl) || undefined;
  const appId = appKey(app);
  console.log('开始创建下载任务:', { appId, primaryUrl, fallbackUrl, hasDirectPath: Boolean(app.directDownloadPath) });
  try {
    const created = await createTask({ url: primaryUrl, fileName, downloadPath: null, appId, fallbackUrl });
    console.log('下载任务创建成功:', created);
    return created;
  } catch (failure) {
    console.warn('主要下载URL失败:', failure);
    if (!fallbackUrl || fallbackUrl === primaryUrl) throw failure;
    console.log('尝试使用回退URL:', fallbackUrl);
    try {
      const created = await createTask({ url: fallbackUrl, fileName, downloadPath: null, appId, isFailover: true });
      console.log('回退下载任务创建成功:', created);
      return created;
    } catch (second) {
      console.error('回退下载URL也失败:', second);
      throw new Error(BOTH_URLS_FAILED);
    }
  }
}

// Only the URL goes to the core: it names the file after the URL's last segment and keeps it in
// its download folder. The request's file name is for the record only.
async function createTask(request: DownloadRequest): Promise<CreatedTask> {
  console.log('创建下载任务，参数:', request);
  const taskId = await createDownloadTask(request.url);
  return { taskId, finalUrl: request.url };
}

// Steps 9 to 13 of a start: the core's task, and the page's own download when it fails.
async function startThroughCore(ctx: ControllerContext, app: CatalogApp, key: string, fileName: string): Promise<void> {
  const name = text(app.name);
  try {
    const { taskId, finalUrl } = await createDownloadWithFallback(app, createTask);
    console.log('创建下载任务成功，任务ID:', taskId);
    ctx.store.updateDownloadState(key, { taskId, fileName, downloadUrl: finalUrl });
    rememberTaskApp(taskId, key);
    const answer = await startDownload(taskId);
    console.log('下载启动成功:', name, '结果:', answer);
    showFlashMessage(`下载已开始: ${name}`, FLASH_GREEN);
  } catch (failure) {
    // The core's rejection is its own text, which says more than any text of ours.
    const message = failureText(failure);
    console.error('使用下载管理器失败:', failure);
    console.error('错误详情:', {
      message,
      stack: failure instanceof Error ? failure.stack : undefined,
      appId: key,
      appName: name,
      downloadUrl: app.downloadUrl,
    });
    ctx.store.updateDownloadState(key, message ? { status: 'failed', error: message } : { status: 'failed' });
    showFlashMessage(`下载失败: ${name} - ${message || '未知错误'}`, FLASH_RED);
    console.log('尝试回退到内置下载方式');
    console.log(ctx.t('downloadManager.downloading'));
    try {
      ctx.fallbackDownload(text(app.downloadUrl), name);
    } catch (fallbackFailure) {
      console.error('回退下载方式也失败:', fallbackFailure);
      showFlashMessage(`所有下载方式都失败: ${name}`, FLASH_RED);
    }
  }
}

export async function handleDownload(ctx: ControllerContext, app: CatalogApp): Promise<void> {
  const key = appKey(app);
  if (ctx.startingAppKeys.has(key)) return;
  const { status } = ctx.store.getDownloadState(key);
  if (status === 'downloading' || status === 'paused') {
    ctx.toggleDropdown(key);
    return;
  }
  if (status === 'completed') {
    await handleDownloadControl(ctx, app, 'open');
    return;
  }
  const url = text(app.downloadUrl);
  if (!url) {
    notifyError(ctx.t('app.noDownloadUrl'));
    return;
  }

  ctx.startingAppKeys.add(key);
  const name = text(app.name);
  try {
    // The task of an earlier attempt is let go at once: a poll of it (a failed start keeps its
    // id) must not fail this start while the core is still creating the new task. Its error
    // goes too, so a refusal of this start that says nothing leaves none behind.
    ctx.store.updateDownloadState(key, { status: 'preparing', progress: 0, taskId: null, error: undefined });
    ctx.store.updateDownloadState(key, { status: 'downloading', progress: 0 });
    console.log('将下载交给核心下载管理器:', name);
    console.log('下载URL:', url);
    const expected = expectedFileName(url, name);
    console.log('使用文件名:', expected);
    await startThroughCore(ctx, app, key, expected);
  } catch (failure) {
    const failed = ctx.t('downloadManager.failed');
    console.error(failed, failure);
    notifyError(`${failed}: ${name} - ${failureText(failure) || ctx.t('errors.unknownError')}`);
  } finally {
    ctx.timers.after(START_GUARD_MS, () => ctx.startingAppKeys.delete(key));
  }
}
