// Reading "downloadStates" and "appActionStates" at start. The stored text may come from an
// older page, another document of the origin or a hand edit, so each entry is checked field by
// field: a damaged field takes its default, a damaged entry is dropped, and a render never sees
// a value of the wrong type.
import type {
  AppActionState,
  AppActionStates,
  AppDownloadState,
  AppDownloadStatus,
  DownloadStates,
} from '../../shared/appContracts';
import type { FileActionLabel } from '../../platform/coreCommands';

export const DOWNLOAD_STATES_KEY = 'downloadStates';
export const APP_ACTION_STATES_KEY = 'appActionStates';

const STATUSES: ReadonlySet<string> = new Set<AppDownloadStatus>([
  'idle',
  'preparing',
  'downloading',
  'pausing',
  'paused',
  'resuming',
  'completed',
  'failed',
  'cancelled',
  'extracting',
  'extracted',
  'running',
  'processing',
  'analyzingFile',
  'starting',
]);

const ACTIONS: ReadonlySet<string> = new Set<FileActionLabel>(['下载', '安装', '运行', '打开']);

/** True exactly for the labels of a file that is there to be run or opened. */
export function isInstalledAction(action: string): boolean {
  return action === '运行' || action === '打开';
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const isText = (value: unknown): value is string => typeof value === 'string';
const isBytes = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value) && value >= 0;

/** The stored entry with every field of the right type, or null when it is not an object. */
export function checkedDownloadState(value: unknown): AppDownloadState | null {
  if (!isRecord(value)) return null;
  const progress = value.progress;
  const entry: AppDownloadState = {
    status: isText(value.status) && STATUSES.has(value.status) ? (value.status as AppDownloadStatus) : 'idle',
    progress: typeof progress === 'number' && Number.isFinite(progress) ? Math.min(Math.max(progress, 0), 100) : 0,
  };
  if (isText(value.speed) || value.speed === null) entry.speed = value.speed;
  if ((isText(value.taskId) && value.taskId !== '') || value.taskId === null) entry.taskId = value.taskId;
  if (isText(value.filePath) || value.filePath === null) entry.filePath = value.filePath;
  if (isText(value.fileName)) entry.fileName = value.fileName;
  if (isText(value.downloadUrl)) entry.downloadUrl = value.downloadUrl;
  if (isText(value.error)) entry.error = value.error;
  if (isBytes(value.totalSize)) entry.totalSize = value.totalSize;
  if (isBytes(value.downloadedSize)) entry.downloadedSize = value.downloadedSize;
  return entry;
}

function idle(entry: AppDownloadState): AppDownloadState {
  return { ...entry, status: 'idle', progress: 0, speed: '', taskId: null };
}

// What a page load does to a remembered state. A failed or cancelled download starts over; a
// start cannot outlive the page that ran it, so "preparing", and any step under way without a
// task to follow, is idle again. "downloading", "pausing" and "resuming" with a task wait for
// the core's word (polling and the start-up reconciliation).
function afterLoad(entry: AppDownloadState): AppDownloadState {
  switch (entry.status) {
    case 'failed':
    case 'cancelled':
    case 'preparing':
      return idle(entry);
    case 'downloading':
    case 'pausing':
    case 'resuming':
      return entry.taskId ? entry : idle(entry);
    default:
      return entry;
  }
}

function readMap(key: string, failureText: string): Record<string, unknown> {
  try {
    const text = window.localStorage.getItem(key);
    if (text === null) return {};
    const value: unknown = JSON.parse(text);
    if (!isRecord(value)) throw new TypeError(`${key} is not a JSON object`);
    return value;
  } catch (error) {
    console.error(failureText, error);
    return {};
  }
}

/** The remembered download states, checked and reset for a new page; written back when any. */
export function loadDownloadStates(): DownloadStates {
  const stored = readMap(DOWNLOAD_STATES_KEY, '读取下载状态失败:');
  const states: DownloadStates = {};
  for (const [key, value] of Object.entries(stored)) {
    const entry = checkedDownloadState(value);
    if (entry) states[key] = afterLoad(entry);
    else console.warn('忽略无法识别的下载状态:', key, value);
  }
  if (Object.keys(states).length > 0) writeMap(DOWNLOAD_STATES_KEY, states, '保存下载状态失败:');
  return states;
}

/** The remembered action labels; an entry with an unknown label is dropped. */
export function loadAppActionStates(): AppActionStates {
  const stored = readMap(APP_ACTION_STATES_KEY, '读取应用状态失败:');
  const actions: AppActionStates = {};
  for (const [key, value] of Object.entries(stored)) {
    if (isRecord(value) && isText(value.action) && ACTIONS.has(value.action)) {
      const action = value.action as FileActionLabel;
      actions[key] = { action, isInstalled: isInstalledAction(action) } satisfies AppActionState;
    } else {
      console.warn('忽略无法识别的应用状态:', key, value);
    }
  }
  return actions;
}

/** Writes a whole map; a refused write is logged and the page goes on with its memory. */
export function writeMap(key: string, map: object, failureText: string): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(map));
  } catch (error) {
    console.error(failureText, error);
  }
}
