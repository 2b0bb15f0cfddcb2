// The per-app state machine: from a state, one press or control call, the core's answers →
// the next state, the commands sent and the toasts shown.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type {
  AppActionState,
  AppActionStates,
  AppDownloadState,
  CatalogApp,
  DownloadControlAction,
  DownloadStates,
} from '../../../shared/appContracts';
import { BOTH_URLS_FAILED } from '../startDownload';
import { rememberTaskApp } from '../taskAppKeys';
import { harness, rejects, settle, task, withControllerClock, type Answer } from './controllerHarness';

const URL_A = 'http://127.0.0.1:9/files/My%20App.exe?channel=beta';
const URL_B = 'http://127.0.0.1:9/mirror/app.exe';
const APP: CatalogApp = { id: 'app', name: 'My App', downloadUrl: URL_A };
const WITH_MIRROR: CatalogApp = { ...APP, originalDownloadUrl: URL_B };
const FILE = '/downloads/My App.exe';

type Call = 'download' | DownloadControlAction | 'completedAction';

interface Row {
  name: string;
  from: Partial<AppDownloadState>;
  action?: AppActionState['action'];
  app?: CatalogApp;
  call: Call;
  answers: Record<string, Answer>;
  to: Partial<AppDownloadState> | 'unchanged' | 'no entry';
  label?: AppActionState['action'];
  commands: string[];
  /** The arguments of those commands, when the row cares. */
  args?: Record<string, unknown>[];
  toasts?: [string, string][];
  dropdown?: boolean;
  fallback?: boolean;
  /** The flash message shown at the bottom right, when the row cares. */
  flash?: string;
  /** The app's task is no longer mapped to the app afterwards (it was before the call). */
  forgetsTask?: boolean;
}

const DOWNLOADING = { status: 'downloading', progress: 40, taskId: 'download_1' } as const;
const PAUSED = { status: 'paused', progress: 40, taskId: 'download_1' } as const;
const COMPLETED = { status: 'completed', progress: 100, taskId: 'download_1', filePath: FILE } as const;

const ROWS: Row[] = [
  {
    name: 'idle: a press creates and starts a core task',
    from: {},
    call: 'download',
    answers: { create_download_task: 'download_1', start_download: null },
    to: { status: 'downloading', progress: 0, taskId: 'download_1', fileName: 'My App.exe', downloadUrl: URL_A },
    commands: ['create_download_task', 'start_download'],
    args: [{ url: URL_A }, { taskId: 'download_1' }],
  },
  {
    name: "idle: the core names the file from the URL, the catalogue's file name is not sent",
    from: {},
    app: { ...APP, filename: 'my-app-setup.exe' },
    call: 'download',
    answers: { create_download_task: 'download_1', start_download: null },
    to: { status: 'downloading', fileName: 'My App.exe' },
    commands: ['create_download_task', 'start_download'],
    args: [{ url: URL_A }, { taskId: 'download_1' }],
  },
  {
    name: 'failed: a press starts a new download',
    from: { status: 'failed', progress: 10, error: 'earlier' },
    call: 'download',
    answers: { create_download_task: 'download_2', start_download: null },
    to: { status: 'downloading', taskId: 'download_2' },
    commands: ['create_download_task', 'start_download'],
  },
  {
    name: 'downloading: a press opens the dropdown and sends nothing',
    from: DOWNLOADING,
    call: 'download',
    answers: {},
    to: 'unchanged',
    commands: [],
    dropdown: true,
  },
  {
    name: 'paused: a press opens the dropdown and sends nothing',
    from: PAUSED,
    call: 'download',
    answers: {},
    to: 'unchanged',
    commands: [],
    dropdown: true,
  },
  {
    name: 'completed: a press opens the file',
    from: COMPLETED,
    call: 'download',
    answers: { file_exists: true, open_file: null },
    to: 'unchanged',
    commands: ['file_exists', 'open_file'],
    args: [{ path: FILE }, { path: FILE }],
  },
  {
    name: 'completed: a press on a deleted file offers the download again',
    from: COMPLETED,
    action: '打开',
    call: 'download',
    answers: { file_exists: false },
    to: { status: 'idle', progress: 0, filePath: null, taskId: null },
    label: '下载',
    commands: ['file_exists'],
    toasts: [['warning', '文件已被删除，请重新下载']],
  },
  {
    name: 'no download URL: an error toast, nothing sent',
    from: {},
    app: { id: 'app', name: 'My App' },
    call: 'download',
    answers: {},
    to: 'no entry',
    commands: [],
    toasts: [['error', 'app.noDownloadUrl']],
  },
  {
    name: 'create refused, no second URL: failed with the core text, the page downloads itself',
    from: {},
    call: 'download',
    answers: { create_download_task: rejects('无效的下载地址') },
    to: { status: 'failed', error: '无效的下载地址' },
    commands: ['create_download_task'],
    fallback: true,
    flash: '下载失败: My App - 无效的下载地址',
  },
  ...([null, undefined] as const).map((reason) => ({
    name: `create rejected with ${String(reason)}: the flash says the error is unknown, no earlier error stays`,
    from: { status: 'failed', error: 'earlier' } as const,
    call: 'download' as const,
    answers: { create_download_task: () => Promise.reject(reason) },
    to: { status: 'failed' } as const,
    commands: ['create_download_task'],
    fallback: true,
    flash: '下载失败: My App - 未知错误',
  })),
  {
    name: 'create refused for the first URL: the second URL is tried',
    from: {},
    app: WITH_MIRROR,
    call: 'download',
    answers: {
      create_download_task: ({ url }: { url: string }) => (url === URL_A ? rejects('unreachable') : 'download_3'),
      start_download: null,
    },
    to: { status: 'downloading', taskId: 'download_3', downloadUrl: URL_B },
    commands: ['create_download_task', 'create_download_task', 'start_download'],
  },
  {
    name: 'both URLs refused: the combined failure',
    from: {},
    app: WITH_MIRROR,
    call: 'download',
    answers: { create_download_task: rejects('unreachable') },
    to: { status: 'failed', error: BOTH_URLS_FAILED },
    commands: ['create_download_task', 'create_download_task'],
    fallback: true,
  },
  {
    name: 'start refused: failed, the task id is kept',
    from: {},
    call: 'download',
    answers: { create_download_task: 'download_1', start_download: rejects('任务已在下载中') },
    to: { status: 'failed', taskId: 'download_1', error: '任务已在下载中' },
    commands: ['create_download_task', 'start_download'],
    fallback: true,
  },
  {
    name: 'pause',
    from: DOWNLOADING,
    call: 'pause',
    answers: { pause_download: null },
    to: { status: 'paused' },
    commands: ['pause_download'],
  },
  {
    name: 'pause refused: back to downloading, the core text shown',
    from: DOWNLOADING,
    call: 'pause',
    answers: { pause_download: rejects('暂停失败: 无连接') },
    to: { status: 'downloading' },
    commands: ['pause_download'],
    toasts: [['error', '操作失败: 暂停失败: 无连接']],
  },
  {
    name: 'resume of a paused task',
    from: PAUSED,
    call: 'resume',
    answers: { get_download_progress: task({ status: 'Paused' }), resume_download: null },
    to: { status: 'downloading' },
    commands: ['get_download_progress', 'resume_download'],
  },
  {
    name: 'resume of a task already downloading: no resume sent',
    from: PAUSED,
    call: 'resume',
    answers: { get_download_progress: task({ status: 'Downloading' }) },
    to: { status: 'downloading' },
    commands: ['get_download_progress'],
  },
  {
    name: 'resume of a task that completed meanwhile: its file and label are taken',
    from: PAUSED,
    call: 'resume',
    answers: {
      get_download_progress: task({ status: 'Completed', progress: 100, file_path: FILE }),
      file_exists: true,
      get_file_action: '安装',
    },
    to: { status: 'completed', progress: 100, filePath: FILE },
    label: '安装',
    commands: ['get_download_progress', 'file_exists', 'get_file_action'],
  },
  {
    name: 'resume of a failed task',
    from: PAUSED,
    call: 'resume',
    answers: { get_download_progress: task({ status: 'Failed' }) },
    to: { status: 'failed' },
    commands: ['get_download_progress'],
  },
  {
    name: 'resume of a task cancelled meanwhile (in the download manager): idle, as a cancel here',
    from: PAUSED,
    call: 'resume',
    answers: { get_download_progress: task({ status: 'Cancelled' }) },
    to: { status: 'idle', progress: 0, taskId: null },
    commands: ['get_download_progress'],
    forgetsTask: true,
  },
  {
    name: 'resume of a task the core forgot: refused, back to paused with the core text',
    from: PAUSED,
    call: 'resume',
    answers: { get_download_progress: null, resume_download: rejects('任务不存在') },
    to: { status: 'paused' },
    commands: ['get_download_progress', 'resume_download'],
    toasts: [['error', '操作失败: 任务不存在']],
  },
  {
    name: 'cancel: idle without task, file and sizes kept',
    from: { ...DOWNLOADING, filePath: FILE, totalSize: 900, speed: '1.0 KB/s' },
    call: 'cancel',
    answers: { cancel_download: null },
    to: { status: 'idle', progress: 0, taskId: null, filePath: FILE, totalSize: 900, speed: '1.0 KB/s' },
    commands: ['cancel_download'],
    forgetsTask: true,
  },
  {
    name: 'cancel refused: nothing changes',
    from: PAUSED,
    call: 'cancel',
    answers: { cancel_download: rejects('取消失败') },
    to: 'unchanged',
    commands: ['cancel_download'],
    toasts: [['error', '操作失败: 取消失败']],
  },
  ...(['pause', 'resume', 'cancel'] as const).map((call) => ({
    name: `${call} without a task does nothing`,
    from: { status: 'downloading', progress: 0 } as const,
    call,
    answers: {},
    to: 'unchanged' as const,
    commands: [],
  })),
  {
    name: 'open refused: the core text shown, the state kept',
    from: COMPLETED,
    call: 'open',
    answers: { file_exists: true, open_file: rejects('打开文件失败: 没有应用') },
    to: 'unchanged',
    commands: ['file_exists', 'open_file'],
    toasts: [['error', '无法打开文件: 打开文件失败: 没有应用']],
  },
  {
    name: 'open of a deleted file: back to idle with "下载"',
    from: COMPLETED,
    action: '运行',
    call: 'open',
    answers: { file_exists: false },
    to: { status: 'idle', progress: 0, filePath: null, taskId: null },
    label: '下载',
    commands: ['file_exists'],
    toasts: [['warning', '文件已被删除，请重新下载']],
  },
  {
    name: 'open refused for a file deleted meanwhile: back to idle',
    from: COMPLETED,
    action: '打开',
    call: 'open',
    answers: { file_exists: true, open_file: rejects('文件不存在') },
    to: { status: 'idle', progress: 0, filePath: null, taskId: null },
    label: '下载',
    commands: ['file_exists', 'open_file'],
    toasts: [['error', '无法打开文件: 文件不存在']],
  },
  {
    name: 'open of an app still downloading does nothing',
    from: DOWNLOADING,
    call: 'open',
    answers: {},
    to: 'unchanged',
    commands: [],
  },
  {
    name: 'completed action "安装" runs the installer',
    from: COMPLETED,
    action: '安装',
    call: 'completedAction',
    answers: { file_exists: true, run_installer: null },
    to: 'unchanged',
    commands: ['file_exists', 'run_installer'],
    toasts: [['info', '正在运行安装程序...']],
  },
  {
    name: 'completed action never asked opens the file',
    from: COMPLETED,
    call: 'completedAction',
    answers: { file_exists: true, open_file: null },
    to: 'unchanged',
    commands: ['file_exists', 'open_file'],
    toasts: [['info', '正在打开应用...']],
  },
  {
    name: 'completed action on a deleted file: back to idle with "下载"',
    from: COMPLETED,
    action: '打开',
    call: 'completedAction',
    answers: { file_exists: false },
    to: { status: 'idle', progress: 0, filePath: null, taskId: null },
    label: '下载',
    commands: ['file_exists'],
    toasts: [['warning', '文件已被删除，请重新下载']],
  },
  {
    name: 'installer refused for a missing file: back to idle',
    from: COMPLETED,
    action: '安装',
    call: 'completedAction',
    answers: { file_exists: true, run_installer: rejects('安装程序文件不存在') },
    to: { status: 'idle', filePath: null, taskId: null },
    label: '下载',
    commands: ['file_exists', 'run_installer'],
    toasts: [['error', '操作失败: 安装程序文件不存在']],
  },
  {
    name: 'open refused for another reason: still completed',
    from: COMPLETED,
    action: '打开',
    call: 'completedAction',
    answers: { file_exists: true, open_file: rejects('打开文件失败: Permission denied') },
    to: 'unchanged',
    label: '打开',
    commands: ['file_exists', 'open_file'],
    toasts: [['error', '操作失败: 打开文件失败: Permission denied']],
  },
  {
    name: 'completed action before completion: a warning, nothing sent',
    from: DOWNLOADING,
    call: 'completedAction',
    answers: {},
    to: 'unchanged',
    commands: [],
    toasts: [['warning', '文件尚未下载完成或文件路径不存在']],
  },
];

withControllerClock();
beforeEach(() => {
  for (const box of document.querySelectorAll('[data-flash-message]')) box.remove();
});

describe('state machine', () => {
  it.each(ROWS)('$name', async (row) => {
    const from: DownloadStates = row.from.status ? { app: { progress: 0, ...row.from } as AppDownloadState } : {};
    const actions: AppActionStates = row.action ? { app: { action: row.action, isInstalled: row.action === '打开' } } : {};
    const h = harness(row.answers, from, actions);
    const app = row.app ?? APP;
    const before = h.store.getDownloadState('app');
    if (row.forgetsTask && row.from.taskId) rememberTaskApp(row.from.taskId, 'app');

    if (row.call === 'download') await h.controller.handleDownload(app);
    else if (row.call === 'completedAction') await h.controller.handleCompletedAction(app);
    else await h.controller.handleDownloadControl(app, row.call);
    await settle();

    const after = h.store.getDownloadState('app');
    if (row.to === 'unchanged') expect(after).toBe(before);
    else if (row.to === 'no entry') expect(h.store.hasDownloadState('app')).toBe(false);
    else expect(after).toMatchObject(row.to);
    if (row.label) expect(h.store.getAppActionState('app').action).toBe(row.label);
    if (row.forgetsTask) expect(window.taskIdToAppIdMap?.has(row.from.taskId ?? '')).toBe(false);
    const sent = h.takeCommands();
    expect(sent.map(([cmd]) => cmd)).toEqual(row.commands);
    if (row.args) expect(sent.map(([, args]) => args)).toEqual(row.args);
    expect(h.toasts).toEqual(row.toasts ?? []);
    expect(h.toggled).toEqual(row.dropdown ? ['app'] : []);
    if (row.flash) {
      await vi.advanceTimersByTimeAsync(20); // the flash is drawn in the next frame
      const flashes = [...document.querySelectorAll('[data-flash-message]')].map((box) => box.textContent);
      expect(flashes).toEqual([row.flash]);
      if (row.flash.endsWith('未知错误')) expect(after.error).toBeUndefined();
    }
    if (row.fallback) expect(h.fallback).toHaveBeenCalledWith(URL_A, 'My App');
    else expect(h.fallback).not.toHaveBeenCalled();
    // Every change reached local storage whole.
    const stored = localStorage.getItem('downloadStates');
    if (stored !== null) expect(JSON.parse(stored)).toEqual(h.store.getSnapshot().downloadStates);
  });
});
