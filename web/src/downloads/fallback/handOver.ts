// Hands a downloaded body to the web view's own download handling through a hidden link. The
// object URL holds the whole body, so it is released once the web view has taken the file: the
// program reports where it saved it (or why it could not), and a plain browser, which reports
// nothing, gets the data released after a generous wait.
import { listen, type UnlistenFn } from '../../platform/events';

/** Emitted by the program with {url, path} once a handed-over file is saved. */
export const PAGE_DOWNLOAD_SAVED = 'page_download_saved';
/** Emitted by the program with {url, error} when it could not save a handed-over file. */
export const PAGE_DOWNLOAD_FAILED = 'page_download_failed';

export const RELEASE_WITHOUT_WORD_MS = 60_000;

interface SavedPayload {
  url?: unknown;
  path?: unknown;
  error?: unknown;
}

async function listenQuietly(event: string, onPayload: (payload: SavedPayload) => void): Promise<UnlistenFn | null> {
  try {
    return await listen<SavedPayload>(event, ({ payload }) => onPayload(payload ?? {}));
  } catch (error) {
    console.warn('无法订阅网页视图的下载结果:', event, error);
    return null;
  }
}

/** Clicks a hidden download link for `blob` named `fileName`; resolves once it was clicked. */
export async function handToWebView(blob: Blob, fileName: string): Promise<void> {
  const objectUrl = URL.createObjectURL(blob);
  const subscriptions: (UnlistenFn | null)[] = [];
  let released = false;
  let stopWaiting = () => {};
  const release = () => {
    if (released) return;
    released = true;
    stopWaiting();
    for (const unlisten of subscriptions) unlisten?.();
    URL.revokeObjectURL(objectUrl);
  };
  const ours = (payload: SavedPayload) => payload.url === objectUrl;
  subscriptions.push(
    await listenQuietly(PAGE_DOWNLOAD_SAVED, (payload) => {
      if (!ours(payload)) return;
      console.log('常规下载文件已保存到:', payload.path);
      release();
    }),
    await listenQuietly(PAGE_DOWNLOAD_FAILED, (payload) => {
      if (!ours(payload)) return;
      console.error('常规下载文件保存失败:', fileName, payload.error);
      release();
    }),
  );
  const timer = setTimeout(() => {
    console.warn('网页视图未报告下载结果，释放下载数据:', fileName);
    release();
  }, RELEASE_WITHOUT_WORD_MS);
  stopWaiting = () => clearTimeout(timer);

  const link = document.createElement('a');
  link.style.display = 'none';
  link.href = objectUrl;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
}
