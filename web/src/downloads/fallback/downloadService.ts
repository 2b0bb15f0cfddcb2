// The page's own downloader, the last resort when the core can take no task: the file comes
// through the page's HTTP service, is held in memory and handed to the web view's download
// handling. It cannot be paused or resumed, and nothing follows it but its listeners and the log.
//
// Holding the body in memory is only sound for files of a bounded size: a body past
// MAX_BODY_BYTES, announced by content-length or counted while it arrives, fails the download.
import { fetch } from '../../platform/http';
import { formatSize, formatSpeed } from '../format/sizeText';
import { createHandOver } from './handOver';
import { requestedName, responseFileName } from './responseFileName';

export const MAX_BODY_BYTES = 256 * 1024 * 1024;
const PROGRESS_EVERY_MS = 1000;

export interface FallbackDownload {
  id: number;
  url: string;
  name: string;
}

export interface FallbackProgress {
  progress: number;
  downloadedSize: number;
  totalSize: number;
  speed: string;
}

export interface FallbackPayloads {
  onStart: FallbackDownload;
  onProgress: { download: FallbackDownload; progress: FallbackProgress };
  onComplete: FallbackDownload & { progress: 100; downloadedSize: number; totalSize: number; fileName: string };
  onError: { download: FallbackDownload; error: unknown };
}

export type FallbackEventKind = keyof FallbackPayloads;
type Listener<K extends FallbackEventKind> = (payload: FallbackPayloads[K]) => void;

export const tooLarge = (limit: number) => `文件超过页面下载的大小上限 (${formatSize(limit)})`;

/** A downloader; `maxBodyBytes` is the size past which a body is refused. */
export function createDownloadService(maxBodyBytes = MAX_BODY_BYTES) {
  const handToWebView = createHandOver();
  const listeners: { [K in FallbackEventKind]: Listener<K>[] } = {
    onStart: [],
    onComplete: [],
    onError: [],
    onProgress: [],
  };
  const isKind = (kind: string): kind is FallbackEventKind => Object.prototype.hasOwnProperty.call(listeners, kind);

  function emitDownloadEvent<K extends FallbackEventKind>(kind: K, payload: FallbackPayloads[K]): void {
    for (const callback of [...listeners[kind]] as Listener<K>[]) {
      try {
        callback(payload);
      } catch (error) {
        console.error(`Error in event listener for ${kind}:`, error);
      }
    }
  }

  async function regularDownload(download: FallbackDownload): Promise<void> {
    try {
      console.log(`开始常规HTTP下载: ${download.name}`);
      const response = await fetch(download.url, {
        method: 'GET',
        headers: { Accept: '*/*', 'User-Agent': 'Quillpost/1.0' },
      });
      if (response.status < 200 || response.status > 299) {
        await response.body?.cancel();
        throw new Error(`HTTP错误: ${response.status} ${response.statusText}`);
      }
      const totalSize = parseInt(response.headers.get('content-length') ?? '', 10) || 0;
      if (totalSize > maxBodyBytes) {
        await response.body?.cancel();
        throw new Error(tooLarge(maxBodyBytes));
      }
      const fileName = responseFileName(download.name, download.url, response.headers);
      if (!response.body) throw new TypeError('响应没有可读取的内容');

      const reader = response.body.getReader();
      const chunks: Uint8Array[] = [];
      let received = 0;
      let reportedAt = Date.now();
      let reported = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        received += value.length;
        if (received > maxBodyBytes) {
          await reader.cancel();
          throw new Error(tooLarge(maxBodyBytes));
        }
        chunks.push(value);
        const now = Date.now();
        if (now - reportedAt >= PROGRESS_EVERY_MS) {
          const progress = totalSize > 0 ? (received / totalSize) * 100 : 0;
          const speed = formatSpeed((received - reported) / ((now - reportedAt) / 1000));
          console.log(`常规下载进度: ${progress.toFixed(1)}%, 速度: ${speed}`);
          emitDownloadEvent('onProgress', {
            download,
            progress: { progress, downloadedSize: received, totalSize, speed },
          });
          reportedAt = now;
          reported = received;
        }
      }

      await handToWebView(new Blob(chunks), fileName);
      console.log(`常规下载完成: ${fileName}`);
      emitDownloadEvent('onComplete', {
        id: download.id,
        url: download.url,
        name: download.name,
        progress: 100,
        downloadedSize: received,
        totalSize: totalSize || received,
        fileName,
      });
    } catch (error) {
      console.error('常规HTTP下载失败:', error);
      emitDownloadEvent('onError', { download, error });
    }
  }

  return {
    /** Starts a download in the background; returns its id (the call's time in ms) at once. */
    downloadFile(url: string, name?: string): number {
      const download: FallbackDownload = { id: Date.now(), url, name: requestedName(url, name) };
      emitDownloadEvent('onStart', download);
      console.log('下载模式: 标准单线程');
      console.log(`使用常规单线程下载: ${download.name}`);
      void regularDownload(download);
      return download.id;
    },

    addDownloadListener<K extends FallbackEventKind>(kind: K, callback: Listener<K>): void {
      if (isKind(kind)) listeners[kind].push(callback);
    },

    removeDownloadListener<K extends FallbackEventKind>(kind: K, callback: Listener<K>): void {
      if (!isKind(kind)) return;
      const list = listeners[kind] as Listener<K>[];
      for (let i = list.length - 1; i >= 0; i--) if (list[i] === callback) list.splice(i, 1);
    },
  };
}

export type DownloadService = ReturnType<typeof createDownloadService>;

/** The page's one downloader. */
export const downloadService: DownloadService = createDownloadService();
