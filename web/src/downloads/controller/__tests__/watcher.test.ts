// Following the core over time: polling while downloading, the start guard, recovery of states
// remembered from an earlier run, and the bounded install re-check.
import { describe, expect, it, vi } from 'vitest';
import type { AppDownloadState, CatalogApp, DownloadStates } from '../../../shared/appContracts';
import type { DownloadTask } from '../../../platform/coreCommands';
import { loadAppActionStates, loadDownloadStates } from '../../state/storedStates';
import { runTaskAction } from '../../manager/taskActions';
import { MAX_INSTALL_CHECKS } from '../completedAction';
import { rememberTaskApp } from '../taskAppKeys';
import { harness, rejects, settle, task, withControllerClock, type Answer } from './controllerHarness';

const FILE = '/downloads/app.exe';
const DOWNLOADING: AppDownloadState = { status: 'downloading', progress: 10, taskId: 'download_1' };

withControllerClock();

const sent = (h: ReturnType<typeof harness>, cmd: string) => h.takeCommands().filter(([name]) => name === cmd).length;

describe('a poll answer moves a downloading app', () => {
  const IDLE_AGAIN: Partial<AppDownloadState> = { status: 'idle', progress: 0, taskId: null, speed: null, totalSize: 0, downloadedSize: 0 };
  it.each<[string, Answer, Partial<AppDownloadState>, string[]]>([
    [
      'progress, rounded half up, with speed and sizes',
      task({ progress: 42.5, speed: '2.0 MB/s', total_size: 2000, downloaded_size: 850 }),
      { status: 'downloading', progress: 43, speed: '2.0 MB/s', totalSize: 2000, downloadedSize: 850 },
      [],
    ],
    ['an empty speed reads 0.0 B/s', task({ speed: '' }), { speed: '0.0 B/s' }, []],
    ['a size the server has not told stays 0', task({ total_size: 0, progress: 0 }), { totalSize: 0, progress: 0 }, []],
    ['Pending leaves the status', task({ status: 'Pending', progress: 0 }), { status: 'downloading' }, []],
    [
      'progress 100 while still Downloading completes it',
      task({ progress: 100, file_path: FILE }),
      { status: 'completed', progress: 100, filePath: FILE },
      ['file_exists', 'get_file_action'],
    ],
    [
      'Completed with an empty path completes without a check',
      task({ status: 'Completed', progress: 100, file_path: '' }),
      { status: 'completed', filePath: '' },
      [],
    ],
    ['Failed', task({ status: 'Failed' }), { status: 'failed' }, []],
    ['Error', task({ status: 'Error' }), { status: 'failed' }, []],
    ['Paused', task({ status: 'Paused' }), { status: 'paused' }, []],
    // The core lost the task (a restart) or it was cancelled elsewhere: nothing left to follow.
    ['null', null, IDLE_AGAIN, []],
    ['Cancelled', task({ status: 'Cancelled' }), IDLE_AGAIN, []],
    ['a refused query', rejects('核心无响应'), { status: 'failed' }, []],
  ])('%s', async (_name, answer, expected, followUps) => {
    const h = harness(
      { get_download_progress: answer, file_exists: true, get_file_action: '安装' },
      { app: DOWNLOADING },
    );
    rememberTaskApp('download_1', 'app');
    const stop = h.start();
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    stop();
    expect(h.store.getDownloadState('app')).toMatchObject(expected);
    const commands = h.takeCommands().map(([cmd]) => cmd);
    expect(commands[0]).toBe('get_download_progress');
    expect(commands.slice(1).filter((cmd) => cmd !== 'get_download_progress')).toEqual(followUps);
    // A task the app no longer follows is no longer the app's to the download manager either.
    expect(window.taskIdToAppIdMap?.has('download_1')).toBe(expected !== IDLE_AGAIN);
  });
});

describe('the poll timer', () => {
  it('runs every second only while an app is downloading, over the apps with a task', async () => {
    const h = harness({ get_download_progress: task({ progress: 20 }) }, {
      waiting: { status: 'downloading', progress: 0 },
      app: DOWNLOADING,
      done: { status: 'completed', progress: 100, taskId: 'download_9' },
    });
    const stop = h.start();
    await vi.advanceTimersByTimeAsync(999);
    expect(sent(h, 'get_download_progress')).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.takeCommands().map(([, args]) => args.taskId)).toEqual(['download_1']);
    await vi.advanceTimersByTimeAsync(3000);
    expect(sent(h, 'get_download_progress')).toBe(3);

    h.store.updateDownloadState('app', { status: 'completed' });
    h.store.updateDownloadState('waiting', { status: 'idle' });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sent(h, 'get_download_progress')).toBe(0);
    stop();
  });

  it('stops with App', async () => {
    const h = harness({ get_download_progress: task() }, { app: DOWNLOADING });
    h.start()();
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.bridge.calls).toEqual([]);
  });

  it('never applies an answer about a task the app no longer follows', async () => {
    let answerOld: (value: DownloadTask) => void = () => {};
    const h = harness(
      {
        get_download_progress: ({ taskId }: { taskId: string }) =>
          taskId === 'download_1' ? new Promise((resolve) => (answerOld = resolve)) : task({ id: taskId }),
        cancel_download: null,
        create_download_task: 'download_2',
        start_download: null,
      },
      { app: DOWNLOADING },
    );
    const stop = h.start();
    await vi.advanceTimersByTimeAsync(1000); // the pass now waits for download_1
    const app: CatalogApp = { id: 'app', name: 'App', downloadUrl: 'http://127.0.0.1:9/app.exe' };
    await h.controller.handleDownloadControl(app, 'cancel');
    await h.controller.handleDownload(app);
    answerOld(task({ status: 'Cancelled' }));
    await settle();
    stop();
    expect(h.store.getDownloadState('app')).toMatchObject({ status: 'downloading', taskId: 'download_2' });
  });
});

describe('an older task never takes over the app again', () => {
  const app: CatalogApp = { id: 'app', name: 'App', downloadUrl: 'http://127.0.0.1:9/app.exe' };

  it('a restart of a failed app is not failed again by a poll of its old task', async () => {
    let created: (id: string) => void = () => {};
    const h = harness(
      {
        // The old task failed; its state still names it.
        get_download_progress: ({ taskId }: { taskId: string }) => task({ id: taskId, status: taskId === 'download_1' ? 'Failed' : 'Downloading' }),
        create_download_task: () => new Promise((resolve) => (created = resolve)),
        start_download: null,
      },
      { app: { status: 'failed', progress: 0, taskId: 'download_1', error: '任务已在下载中' } },
    );
    const stop = h.start();
    const restart = h.controller.handleDownload(app);
    await vi.advanceTimersByTimeAsync(2500); // the core takes its time to create the task
    expect(h.store.getDownloadState('app')).toMatchObject({ status: 'downloading', taskId: null });
    created('download_2');
    await restart;
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    stop();
    expect(h.store.getDownloadState('app')).toMatchObject({ status: 'downloading', taskId: 'download_2' });
    const polled = h.takeCommands().filter(([cmd]) => cmd === 'get_download_progress').map(([, args]) => args.taskId);
    expect(polled).not.toContain('download_1');
  });

  it('deleting a task cancelled in the manager leaves the app that downloads its copy', async () => {
    const ids = ['download_1', 'download_1_copy_1'];
    const h = harness({
      create_download_task: () => ids.shift(),
      start_download: null,
      // download_1 was cancelled on the manager page; the core copies it for the next download.
      get_download_progress: ({ taskId }: { taskId: string }) =>
        task({ id: taskId, status: taskId === 'download_1' ? 'Cancelled' : 'Downloading' }),
      remove_download_task: null,
    });
    const stop = h.start();
    await h.controller.handleDownload(app);
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    expect(h.store.getDownloadState('app')).toMatchObject({ status: 'idle', taskId: null });
    await h.controller.handleDownload(app);
    expect(h.store.getDownloadState('app')).toMatchObject({ status: 'downloading', taskId: 'download_1_copy_1' });

    await runTaskAction('remove', task({ id: 'download_1', status: 'Cancelled' }), {
      loadTasks: async () => {},
      onDownloadRemoved: h.controller.handleDownloadRemoved,
    });
    stop();
    expect(h.store.getDownloadState('app')).toMatchObject({ status: 'downloading', taskId: 'download_1_copy_1' });
  });

  // [the task the app follows, whether removing download_1 drops the app's state]
  it.each<[string | null, boolean]>([
    ['download_1', true],
    ['download_2', false],
    [null, false],
  ])('removing download_1 from an app that follows %s: dropped %s', (followed, dropped) => {
    const h = harness({}, { app: { status: 'completed', progress: 100, taskId: followed, filePath: FILE } });
    h.controller.handleDownloadRemoved('app', 'download_1');
    expect(h.store.hasDownloadState('app')).toBe(!dropped);
  });
});

describe('the start guard', () => {
  const app: CatalogApp = { id: 'app', name: 'App', downloadUrl: 'http://127.0.0.1:9/app.exe' };

  it('makes one task of two quick presses and lets a press through a second after the start', async () => {
    const h = harness({ create_download_task: rejects('磁盘已满') });
    await Promise.all([h.controller.handleDownload(app), h.controller.handleDownload(app)]);
    expect(sent(h, 'create_download_task')).toBe(1);
    expect(h.store.getDownloadState('app').status).toBe('failed');

    await vi.advanceTimersByTimeAsync(999);
    await h.controller.handleDownload(app);
    expect(sent(h, 'create_download_task')).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    await h.controller.handleDownload(app);
    expect(sent(h, 'create_download_task')).toBe(1);
  });

  it('keeps the key while the start waits for the core', async () => {
    let created: (id: string) => void = () => {};
    const h = harness({
      create_download_task: () => new Promise((resolve) => (created = resolve)),
      start_download: null,
    });
    const first = h.controller.handleDownload(app);
    await vi.advanceTimersByTimeAsync(5000);
    // Still "downloading" without a task: a press now would open the dropdown, but the key is held.
    await h.controller.handleDownload({ ...app });
    expect(h.toggled).toEqual([]);
    created('download_1');
    await first;
    expect(sent(h, 'create_download_task')).toBe(1);
    expect(h.store.getDownloadState('app').taskId).toBe('download_1');
  });
});

describe('a page started again', () => {
  const IDLE: Partial<AppDownloadState> = { status: 'idle', progress: 0, taskId: null };
  // [name, stored entry, the core's answer for its task, the state one second after start]
  it.each<[string, AppDownloadState, Answer, Partial<AppDownloadState>]>([
    ['paused, task gone', { status: 'paused', progress: 30, taskId: 't' }, null, { ...IDLE, speed: null, totalSize: 0 }],
    ['paused, task failed', { status: 'paused', progress: 30, taskId: 't' }, task({ status: 'Failed' }), IDLE],
    ['paused, query refused', { status: 'paused', progress: 30, taskId: 't' }, rejects('x'), IDLE],
    ['paused, task still paused', { status: 'paused', progress: 30, taskId: 't' }, task({ status: 'Paused' }), { status: 'paused', taskId: 't' }],
    ['downloading, task gone', { status: 'downloading', progress: 30, taskId: 't' }, null, IDLE],
    ['pausing, task gone', { status: 'pausing', progress: 30, taskId: 't' }, null, IDLE],
    ['pausing, task paused', { status: 'pausing', progress: 30, taskId: 't' }, task({ status: 'Paused' }), { status: 'paused' }],
    ['resuming, task running', { status: 'resuming', progress: 30, taskId: 't' }, task({ status: 'Downloading' }), { status: 'downloading' }],
    ['resuming, task cancelled', { status: 'resuming', progress: 30, taskId: 't' }, task({ status: 'Cancelled' }), IDLE],
    ['preparing', { status: 'preparing', progress: 0, taskId: 't' }, null, IDLE],
    ['downloading without a task', { status: 'downloading', progress: 5 }, null, IDLE],
    ['failed, with its error and file kept', { status: 'failed', progress: 70, taskId: 't', error: 'e', filePath: FILE }, null, { ...IDLE, speed: '', error: 'e', filePath: FILE }],
    ['cancelled', { status: 'cancelled', progress: 70, taskId: 't' }, null, IDLE],
    ['completed survives', { status: 'completed', progress: 100, taskId: 't', filePath: FILE }, null, { status: 'completed', filePath: FILE }],
  ])('%s', async (_name, stored, answer, expected) => {
    localStorage.setItem('downloadStates', JSON.stringify({ app: stored }));
    const h = harness({ get_download_progress: answer }, loadDownloadStates(), loadAppActionStates());
    const stop = h.start();
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    stop();
    expect(h.store.getDownloadState('app')).toMatchObject(expected);
    // No step is left under way: nothing would move it on or let its button be pressed.
    expect(['preparing', 'pausing', 'resuming']).not.toContain(h.store.getDownloadState('app').status);
  });

  it('leaves a state the user changed before the reconciliation ran', async () => {
    const stored: DownloadStates = { app: { status: 'paused', progress: 30, taskId: 't' } };
    let answer: (value: null) => void = () => {};
    const h = harness(
      { get_download_progress: () => new Promise((resolve) => (answer = resolve)), cancel_download: null },
      stored,
    );
    const stop = h.start();
    await settle();
    await vi.advanceTimersByTimeAsync(1000);
    h.store.updateDownloadState('app', { status: 'resuming' });
    answer(null);
    await settle();
    stop();
    expect(h.store.getDownloadState('app').status).toBe('resuming');
  });
});

describe('the install re-check', () => {
  const app: CatalogApp = { id: 'app', name: 'App' };
  const completed: DownloadStates = { app: { status: 'completed', progress: 100, taskId: 't', filePath: FILE } };

  it(`looks ${MAX_INSTALL_CHECKS} times while the label stays "安装", then stops`, async () => {
    const h = harness({ file_exists: true, run_installer: null, get_file_action: '安装' }, completed, {
      app: { action: '安装', isInstalled: false },
    });
    await h.controller.handleCompletedAction(app);
    h.takeCommands();
    await vi.advanceTimersByTimeAsync(1999);
    expect(sent(h, 'get_file_action')).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent(h, 'get_file_action')).toBe(1);
    await vi.advanceTimersByTimeAsync(3000);
    expect(sent(h, 'get_file_action')).toBe(1);
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    expect(sent(h, 'get_file_action')).toBe(MAX_INSTALL_CHECKS - 2);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('ends as soon as the core names another action', async () => {
    let checks = 0;
    const h = harness(
      { file_exists: true, run_installer: null, get_file_action: () => (++checks < 2 ? '安装' : '运行') },
      completed,
      { app: { action: '安装', isInstalled: false } },
    );
    await h.controller.handleCompletedAction(app);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(checks).toBe(2);
    expect(h.store.getAppActionState('app')).toEqual({ action: '运行', isInstalled: true });
  });
});
