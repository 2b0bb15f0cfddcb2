// The page's life against the core: loads racing events, the installer question, and
// subscriptions that outlive the page. Look and buttons are covered in the browser.
import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DownloadTask } from '../../../platform/coreCommands';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import DownloadManagerPage from '../DownloadManagerPage';

function task(fields: Partial<DownloadTask>): DownloadTask {
  return {
    id: 'download_1',
    url: 'http://127.0.0.1:9/setup.exe',
    file_name: 'setup.exe',
    file_path: '/d/setup.exe',
    total_size: 100,
    downloaded_size: 50,
    status: 'Downloading',
    progress: 50,
    speed: '1.0 KB/s',
    created_at: 1,
    copy_count: 0,
    is_copy: false,
    original_id: null,
    ...fields,
  };
}

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve: (value: T) => void = () => {};
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

let bridge: FakeBridge;
let loads: Deferred<DownloadTask[]>[];
let listens: Deferred<number>[];

function core(extra: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  loads = [];
  listens = [];
  bridge = installFakeBridge({
    get_download_tasks: () => {
      const load = deferred<DownloadTask[]>();
      loads.push(load);
      return load.promise;
    },
    'plugin:event|listen': () => {
      const listen = deferred<number>();
      listens.push(listen);
      return listen.promise;
    },
    'plugin:event|unlisten': () => null,
    ...extra,
  });
}

const flush = () => act(async () => {
  for (let i = 0; i < 10; i++) await Promise.resolve();
});

async function subscribeAll() {
  for (let i = 0; i < 5; i++) {
    await flush();
    listens[i].resolve(i + 1);
  }
  await flush();
}

function emit(event: string, payload: DownloadTask) {
  const call = bridge.calls.find(({ cmd, args }) => cmd === 'plugin:event|listen' && args.event === event);
  act(() => bridge.callbacks.get(call!.args.handler as number)?.({ event, id: 1, payload }));
}

const statusOf = (id: string) =>
  document.querySelector(`[data-task-id="${id}"] [data-role="status"]`)?.textContent ?? null;

beforeEach(() => {
  for (const method of ['log', 'error'] as const) vi.spyOn(console, method).mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete (window as { confirm?: unknown }).confirm;
});

describe('the download manager page', () => {
  it('subscribes to the five events one after another and loads the list once', async () => {
    core();
    render(<DownloadManagerPage theme="dark" onDownloadRemoved={() => {}} />);
    await subscribeAll();
    const events = bridge.calls.filter(({ cmd }) => cmd === 'plugin:event|listen').map(({ args }) => args.event);
    expect(events).toEqual([
      'download_progress',
      'download_status_changed',
      'download_completed',
      'download_failed',
      'installer_ready',
    ]);
    expect(bridge.calls.filter(({ cmd }) => cmd === 'get_download_tasks')).toHaveLength(1);
    expect(screen.getByText('暂无下载任务')).toBeTruthy();
  });

  it('keeps what an event told it over an older list that arrives later', async () => {
    core();
    render(<DownloadManagerPage theme="light" onDownloadRemoved={() => {}} />);
    await subscribeAll();
    emit('download_completed', task({ status: 'Completed', progress: 100 }));
    // The list was taken before the task completed.
    loads[0].resolve([task({ status: 'Downloading', progress: 90 }), task({ id: 'download_2', status: 'Paused' })]);
    await flush();
    expect(statusOf('download_1')).toBe('已完成');
    expect(statusOf('download_2')).toBe('已暂停');
  });

  it('never lets an older load replace a newer one', async () => {
    core({ create_copy_download: () => ['download_1_copy_1'] });
    vi.spyOn(window, 'prompt').mockReturnValue('1');
    render(<DownloadManagerPage theme="light" onDownloadRemoved={() => {}} />);
    await subscribeAll();
    loads[0].resolve([task({ status: 'Completed' })]);
    await flush();
    act(() => screen.getByText('创建副本').click());
    await flush();
    const copy = task({ id: 'download_1_copy_1', status: 'Pending', is_copy: true });
    const stale = loads.length;
    // A second reload overtakes the first: the first answer, when it comes, is dropped.
    act(() => screen.getByText('创建副本').click());
    await flush();
    loads[stale].resolve([task({ status: 'Completed', copy_count: 2 }), copy, task({ id: 'download_1_copy_2' })]);
    await flush();
    loads[stale - 1].resolve([task({ status: 'Completed', copy_count: 1 }), copy]);
    await flush();
    expect(document.querySelectorAll('[data-task-id]')).toHaveLength(3);
    expect(screen.getByText('副本数: 2')).toBeTruthy();
  });

  it.each<[string, boolean | null, number]>([
    ['runs the installer only after the user confirms', true, 1],
    ['runs nothing when the user declines', false, 0],
    ['runs nothing while the question is open', null, 0],
  ])('on "installer_ready" %s', async (_case, answer, runs) => {
    core({ run_installer: () => null });
    const question = deferred<boolean>();
    // The dialog service's confirm answers through a promise, which itself counts as true.
    const confirm = vi.fn(() => question.promise);
    Object.defineProperty(window, 'confirm', { value: confirm, configurable: true });
    render(<DownloadManagerPage theme="light" onDownloadRemoved={() => {}} />);
    await subscribeAll();
    emit('installer_ready', task({ status: 'Completed', file_name: 'setup.exe' }));
    expect(confirm).toHaveBeenCalledWith('下载完成！是否立即运行安装程序 "setup.exe"？');
    if (answer !== null) question.resolve(answer);
    await flush();
    const installs = bridge.calls.filter(({ cmd }) => cmd === 'run_installer');
    expect(installs).toHaveLength(runs);
    if (runs) expect(installs[0].args).toEqual({ filePath: '/d/setup.exe' });
  });

  it('ends every subscription when it goes, also those that complete afterwards', async () => {
    core();
    const { unmount } = render(<DownloadManagerPage theme="light" onDownloadRemoved={() => {}} />);
    await flush();
    listens[0].resolve(11);
    await flush();
    unmount();
    listens[1].resolve(12);
    await flush();
    const ended = bridge.calls.filter(({ cmd }) => cmd === 'plugin:event|unlisten').map(({ args }) => args.eventId);
    expect(ended).toEqual([11, 12]);
    // The late subscription's handler is gone, and no further event is subscribed.
    expect(bridge.callbacks.size).toBe(0);
    expect(bridge.calls.filter(({ cmd }) => cmd === 'plugin:event|listen')).toHaveLength(2);
  });
});
