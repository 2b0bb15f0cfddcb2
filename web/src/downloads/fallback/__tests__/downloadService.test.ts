import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import { createDownloadService, tooLarge, type FallbackEventKind } from '../downloadService';
import {
  PAGE_DOWNLOAD_FAILED,
  PAGE_DOWNLOAD_SAVED,
  PAGE_DOWNLOAD_STARTED,
  RELEASE_WITHOUT_WORD_MS,
  TAKEN_WITHOUT_WORD_MS,
} from '../handOver';
import { requestedName, responseFileName } from '../responseFileName';

const URL_BASE = 'http://127.0.0.1:9';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  for (const method of ['log', 'warn', 'error'] as const) vi.spyOn(console, method).mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the file name of a page download', () => {
  const headers = (entries: Record<string, string>) => new Headers(entries);
  it.each<[string, string, string, Record<string, string>, string]>([
    // [case, requested name, URL, response headers, final name]
    ['a name with a "." is kept', 'Node.js', `${URL_BASE}/dist/setup.exe`, { 'content-type': 'application/zip' }, 'Node.js'],
    ['the URL gives the extension', 'Tool', `${URL_BASE}/dl/setup.exe?x=1`, {}, 'setup.exe'],
    ['a path ending in "/" uses the segment before', 'Tool', `${URL_BASE}/dl/tool.zip/`, {}, 'tool.zip'],
    ['the URL segment is decoded', 'Tool', `${URL_BASE}/dl/my%20tool.zip`, {}, 'my tool.zip'],
    [
      'extended disposition with a UTF-8 name',
      'Tool',
      `${URL_BASE}/x`,
      { 'content-disposition': "attachment; filename*=UTF-8''%E5%B7%A5%E5%85%B7.zip" },
      '工具.zip',
    ],
    ['a quoted name with blanks', 'a.b', `${URL_BASE}/x`, { 'content-disposition': 'attachment; filename="my tool v2.zip"' }, 'my tool v2.zip'],
    ['a malformed escape is kept', 'Tool', `${URL_BASE}/x`, { 'content-disposition': 'attachment; filename=a%E4.zip' }, 'a%E4.zip'],
    ['application/zip', 'Tool', `${URL_BASE}/download`, { 'content-type': 'application/zip' }, 'Tool.zip'],
    ['application/octet-stream', 'Tool', `${URL_BASE}/download`, { 'content-type': 'application/octet-stream' }, 'Tool.bin'],
    ['an unknown content type', 'Tool', `${URL_BASE}/download`, { 'content-type': 'application/x-unheard-of' }, 'Tool'],
    ['no content type', 'Tool', `${URL_BASE}/download`, {}, 'Tool'],
  ])('%s', (_case, name, url, entries, expected) => {
    expect(responseFileName(name, url, headers(entries))).toBe(expected);
  });

  it.each([
    ['my%20tool.zip stays escaped without a name', `${URL_BASE}/a/my%20tool.zip`, undefined, 'my%20tool.zip'],
    ['a path ending in "/"', `${URL_BASE}/a/`, '', 'download'],
    ['a URL that does not parse', 'not a url', undefined, 'download'],
    ['a given name', `${URL_BASE}/a/b.zip`, 'App', 'App'],
  ])('requested name: %s', (_case, url, name, expected) => {
    expect(requestedName(url, name)).toBe(expected);
  });
});

// The core's HTTP service answering one request, piece by piece, and its event service.
interface Served {
  status?: number;
  statusText?: string;
  headers?: [string, string][];
  pieces?: Uint8Array[];
  /** Milliseconds that pass while each piece arrives. */
  pieceMs?: number;
  fetchRejects?: string;
}

const toBase64 = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes));

function serve(served: Served): FakeBridge {
  const queue = [...(served.pieces ?? [])];
  let nextListener = 1;
  return installFakeBridge({
    'plugin:http|fetch': () => {
      if (served.fetchRejects) throw served.fetchRejects;
      return 3;
    },
    'plugin:http|fetch_send': () => ({
      status: served.status ?? 200,
      statusText: served.statusText ?? 'OK',
      headers: served.headers ?? [],
      url: `${URL_BASE}/file`,
      rid: 3,
    }),
    'plugin:http|fetch_read_body': () => {
      const piece = queue.shift();
      const answer = piece ? { data: toBase64(piece), done: false } : { data: '', done: true };
      if (!piece || !served.pieceMs) return answer;
      return new Promise((resolve) => setTimeout(() => resolve(answer), served.pieceMs));
    },
    'plugin:http|fetch_cancel': () => null,
    'plugin:event|listen': () => nextListener++,
    'plugin:event|unlisten': () => null,
  });
}

interface Handed {
  href: string;
  name: string;
  revoked: string[];
}

function watchHandOver(): Handed {
  const handed: Handed = { href: '', name: '', revoked: [] };
  let made = 0;
  URL.createObjectURL = () => `blob:${URL_BASE}/body-${++made}`;
  URL.revokeObjectURL = (url: string) => void handed.revoked.push(url);
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    handed.href = this.href;
    handed.name = this.download;
    expect(this.style.display).toBe('none');
    expect(this.isConnected).toBe(true);
  });
  return handed;
}

/** Delivers an event the program emits to the page's listeners of it. */
function emit(bridge: FakeBridge, event: string, payload: unknown) {
  for (const call of bridge.calls.filter(({ cmd, args }) => cmd === 'plugin:event|listen' && args.event === event)) {
    bridge.callbacks.get(call.args.handler as number)?.({ event, id: 1, payload });
  }
}

function record(service: ReturnType<typeof createDownloadService>) {
  const events: [FallbackEventKind, unknown][] = [];
  for (const kind of ['onStart', 'onProgress', 'onComplete', 'onError'] as const) {
    service.addDownloadListener(kind, (payload: unknown) => void events.push([kind, payload]));
  }
  return events;
}

const settle = async () => {
  for (let i = 0; i < 20; i++) await vi.advanceTimersByTimeAsync(0);
};

const bytes = (size: number) => new Uint8Array(size).fill(7);

describe('a page download', () => {
  it('hands the body to the web view and releases it once the program has saved the file', async () => {
    const bridge = serve({ headers: [['content-length', '6']], pieces: [bytes(4), bytes(2)] });
    const handed = watchHandOver();
    const service = createDownloadService();
    const events = record(service);

    const id = service.downloadFile(`${URL_BASE}/files/tool.zip`, 'Tool');
    expect(id).toBe(Date.now());
    await settle();

    expect(bridge.calls[0].args).toMatchObject({
      clientConfig: { method: 'GET', headers: [['accept', '*/*'], ['user-agent', 'Quillpost/1.0']] },
    });
    expect(handed).toMatchObject({ href: `blob:${URL_BASE}/body-1`, name: 'tool.zip', revoked: [] });
    // Complete once the web view has taken the file.
    expect(events.map(([kind]) => kind)).toEqual(['onStart']);
    emit(bridge, PAGE_DOWNLOAD_STARTED, { url: handed.href });
    await settle();
    expect(events.map(([kind]) => kind)).toEqual(['onStart', 'onComplete']);
    expect(events[1][1]).toEqual({
      id,
      url: `${URL_BASE}/files/tool.zip`,
      name: 'Tool',
      progress: 100,
      downloadedSize: 6,
      totalSize: 6,
      fileName: 'tool.zip',
    });

    emit(bridge, PAGE_DOWNLOAD_SAVED, { url: 'blob:someone-else', path: '/x' });
    expect(handed.revoked).toEqual([]);
    emit(bridge, PAGE_DOWNLOAD_SAVED, { url: handed.href, path: '/home/u/quorin/tool.zip' });
    expect(handed.revoked).toEqual([handed.href]);
    expect(console.log).toHaveBeenCalledWith('常规下载文件已保存到:', '/home/u/quorin/tool.zip');
    await settle();
    expect(bridge.calls.filter(({ cmd }) => cmd === 'plugin:event|unlisten')).toHaveLength(3);
  });

  it('hands one file at a time: the next link waits until the web view took the last', async () => {
    const bridge = serve({ pieces: [] });
    const clicked: string[] = [];
    URL.createObjectURL = () => `blob:${URL_BASE}/body-${clicked.length + 1}`;
    URL.revokeObjectURL = () => {};
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    const service = createDownloadService();
    service.downloadFile(`${URL_BASE}/a.zip`, 'a.zip');
    service.downloadFile(`${URL_BASE}/b.zip`, 'b.zip');
    service.downloadFile(`${URL_BASE}/c.zip`, 'c.zip');
    await settle();
    expect(clicked).toEqual(['a.zip']);
    emit(bridge, PAGE_DOWNLOAD_STARTED, { url: `blob:${URL_BASE}/body-1` });
    await settle();
    expect(clicked).toEqual(['a.zip', 'b.zip']);
    // Without word from the web view the next one goes after a while all the same.
    await vi.advanceTimersByTimeAsync(TAKEN_WITHOUT_WORD_MS);
    await settle();
    expect(clicked).toEqual(['a.zip', 'b.zip', 'c.zip']);
  });

  it('releases the body when the program could not save it, or after a long wait without word', async () => {
    const bridge = serve({ pieces: [bytes(3)] });
    const handed = watchHandOver();
    const service = createDownloadService();
    service.downloadFile(`${URL_BASE}/a.bin`, 'a.bin');
    await settle();
    emit(bridge, PAGE_DOWNLOAD_FAILED, { url: handed.href, error: '文件已存在' });
    expect(handed.revoked).toEqual([handed.href]);

    serve({ pieces: [bytes(3)] });
    service.downloadFile(`${URL_BASE}/b.bin`, 'b.bin');
    await settle();
    await vi.advanceTimersByTimeAsync(RELEASE_WITHOUT_WORD_MS - 1);
    expect(handed.revoked).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(handed.revoked).toEqual([`blob:${URL_BASE}/body-1`, `blob:${URL_BASE}/body-2`]);
  });

  it('reports progress at most once a second, and never when the body came within one', async () => {
    serve({ headers: [['content-length', '3000']], pieces: [bytes(1000), bytes(1000), bytes(1000)], pieceMs: 600 });
    watchHandOver();
    const service = createDownloadService();
    const events = record(service);
    service.downloadFile(`${URL_BASE}/big.iso`, 'big.iso');
    await vi.advanceTimersByTimeAsync(2000);
    await settle();
    const progress = events.filter(([kind]) => kind === 'onProgress').map(([, payload]) => payload);
    // 600 ms, 1200 ms (reported), 1800 ms: one report, 2000 bytes in 1.2 s.
    expect(progress).toEqual([
      {
        download: expect.objectContaining({ name: 'big.iso' }),
        progress: { progress: (2000 / 3000) * 100, downloadedSize: 2000, totalSize: 3000, speed: '1.6 KB/s' },
      },
    ]);

    serve({ pieces: [bytes(10), bytes(10)], pieceMs: 400 });
    const quickService = createDownloadService();
    const quick = record(quickService);
    quickService.downloadFile(`${URL_BASE}/small.zip`, 'small.zip');
    await vi.advanceTimersByTimeAsync(1000 + TAKEN_WITHOUT_WORD_MS);
    await settle();
    expect(quick.map(([kind]) => kind)).toEqual(['onStart', 'onComplete']);
  });

  it.each<[string, Served, (error: unknown) => void]>([
    ['a refused request', { fetchRejects: 'error sending request: connection refused' }, (error) =>
      expect(error).toBe('error sending request: connection refused')],
    ['status 404', { status: 404, statusText: 'Not Found', pieces: [bytes(5)] }, (error) =>
      expect(String(error)).toBe('Error: HTTP错误: 404 Not Found')],
    ['status 204', { status: 204, statusText: 'No Content' }, (error) => expect(error).toBeInstanceOf(TypeError)],
    ['a body announced past the limit', { headers: [['content-length', '2048']], pieces: [bytes(10)] }, (error) =>
      expect(String(error)).toContain(tooLarge(1024))],
    ['a body growing past the limit', { pieces: [bytes(600), bytes(600), bytes(600)] }, (error) =>
      expect(String(error)).toContain(tooLarge(1024))],
  ])('fails on %s with onError, handing nothing over', async (_case, served, checkError) => {
    const bridge = serve(served);
    const handed = watchHandOver();
    const service = createDownloadService(1024);
    const events = record(service);
    service.downloadFile(`${URL_BASE}/f.zip`, 'f.zip');
    await settle();
    const errors = events.filter(([kind]) => kind === 'onError');
    expect(errors).toHaveLength(1);
    checkError((errors[0][1] as { error: unknown }).error);
    expect(handed.href).toBe('');
    expect(events.map(([kind]) => kind)).not.toContain('onComplete');
    if (served.pieces && served.status === undefined) {
      // A refused body is not read on: the core's transfer is cancelled.
      expect(bridge.calls.filter(({ cmd }) => cmd === 'plugin:http|fetch_read_body').length).toBeLessThanOrEqual(2);
      expect(bridge.calls.some(({ cmd }) => cmd === 'plugin:http|fetch_cancel')).toBe(true);
    }
  });

  it('logs a listener that throws and goes on; two calls in one millisecond share an id', async () => {
    serve({ pieces: [bytes(1)] });
    watchHandOver();
    const service = createDownloadService();
    const broken = () => {
      throw new Error('listener bug');
    };
    service.addDownloadListener('onStart', broken);
    service.addDownloadListener('onStart', broken);
    const events = record(service);
    const first = service.downloadFile(`${URL_BASE}/a.zip`, 'a.zip');
    expect(service.downloadFile(`${URL_BASE}/b.zip`, 'b.zip')).toBe(first);
    await vi.advanceTimersByTimeAsync(2 * TAKEN_WITHOUT_WORD_MS);
    await settle();
    expect(console.error).toHaveBeenCalledWith('Error in event listener for onStart:', expect.any(Error));
    expect(events.filter(([kind]) => kind === 'onComplete')).toHaveLength(2);

    service.removeDownloadListener('onStart', broken);
    vi.mocked(console.error).mockClear();
    service.downloadFile(`${URL_BASE}/c.zip`, 'c.zip');
    expect(console.error).not.toHaveBeenCalledWith('Error in event listener for onStart:', expect.anything());
    await settle();
  });
});
