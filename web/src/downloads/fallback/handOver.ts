// Hands a downloaded body to the web view's own download handling through a hidden link.
//
// - One link at a time: WebKit drops a download link clicked while the previous one is still
//   being decided, so each hand-over waits until the program reports that the web view has taken
//   the download (or, in a browser that reports nothing, a short while).
// - The object URL holds the whole body, so it is released once the file is saved (or could not
//   be): the program says where it went, and that goes to the log. Without word from the
//   program the data is released after a generous wait.
import { listen, type UnlistenFn } from '../../platform/events';

/** Emitted by the program with {url} once the web view has taken a handed-over file. */
export const PAGE_DOWNLOAD_STARTED = 'page_download_started';
/** Emitted by the program with {url, path} once a handed-over file is saved. */
export const PAGE_DOWNLOAD_SAVED = 'page_download_saved';
/** Emitted by the program with {url, error} when it could not save a handed-over file. */
export const PAGE_DOWNLOAD_FAILED = 'page_download_failed';

export const TAKEN_WITHOUT_WORD_MS = 1000;
export const RELEASE_WITHOUT_WORD_MS = 60_000;

interface WebViewPayload {
  url?: unknown;
  path?: unknown;
  error?: unknown;
}

async function listenQuietly(event: string, onPayload: (payload: WebViewPayload) => void): Promise<UnlistenFn | null> {
  try {
    return await listen<WebViewPayload>(event, ({ payload }) => onPayload(payload ?? {}));
  } catch (error) {
    console.warn('无法订阅网页视图的下载结果:', event, error);
    return null;
  }
}

function clickDownloadLink(objectUrl: string, fileName: string): void {
  const link = document.createElement('a');
  link.style.display = 'none';
  link.href = objectUrl;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
}

// Resolves once the web view has taken the file; keeps its subscriptions until the file is saved.
async function handOne(blob: Blob, fileName: string): Promise<void> {
  const objectUrl = URL.createObjectURL(blob);
  const subscriptions: (UnlistenFn | null)[] = [];
  let taken = () => {};
  const takenOrTimedOut = new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, TAKEN_WITHOUT_WORD_MS);
    taken = () => {
      clearTimeout(timer);
      resolve();
    };
  });
  let released = false;
  let stopWaiting = () => {};
  const release = () => {
    if (released) return;
    released = true;
    taken();
    stopWaiting();
    for (const unlisten of subscriptions) unlisten?.();
    URL.revokeObjectURL(objectUrl);
  };
  const ours = (payload: WebViewPayload) => payload.url === objectUrl;
  subscriptions.push(
    await listenQuietly(PAGE_DOWNLOAD_STARTED, (payload) => {
      if (ours(payload)) taken();
    }),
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

  clickDownloadLink(objectUrl, fileName);
  await takenOrTimedOut;
}

export type HandOver = (blob: Blob, fileName: string) => Promise<void>;

/** A hand-over for one page: each file after every earlier one was taken. */
export function createHandOver(): HandOver {
  let previous: Promise<void> = Promise.resolve();
  return (blob, fileName) => {
    const mine = previous.then(() => handOne(blob, fileName));
    previous = mine.catch(() => {});
    return mine;
  };
}
