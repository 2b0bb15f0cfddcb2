// A controller on a fresh store, against the strict bridge double: each test names the core's
// answers, and any other call rejects.
import { afterEach, beforeEach, vi } from 'vitest';
import type { AppActionStates, DownloadStates } from '../../../shared/appContracts';
import type { DownloadTask } from '../../../platform/coreCommands';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import { DownloadStateStore } from '../../state/DownloadStateStore';
import { createDownloadController } from '../createDownloadController';
import { Timers } from '../timers';

/** A core answer: a value, a function of the arguments, or a refusal with the core's text. */
export type Answer = unknown;
export const rejects = (text: string) => ({ rejects: text });

export function handlersFrom(answers: Record<string, Answer>) {
  return Object.fromEntries(
    Object.entries(answers).map(([cmd, answer]) => [
      cmd,
      (args: Record<string, unknown>) => {
        const value = typeof answer === 'function' ? (answer as (a: unknown) => unknown)(args) : answer;
        if (value && typeof value === 'object' && 'rejects' in value) {
          // The core rejects with its bare error text.
          return Promise.reject((value as { rejects: string }).rejects);
        }
        return value;
      },
    ]),
  );
}

export function task(fields: Partial<DownloadTask> = {}): DownloadTask {
  return {
    id: 'download_1',
    url: 'http://127.0.0.1:9/files/app.exe',
    file_name: 'app.exe',
    file_path: '/downloads/app.exe',
    total_size: 1000,
    downloaded_size: 500,
    status: 'Downloading',
    progress: 50,
    speed: '1.5 MB/s',
    created_at: 1,
    copy_count: 0,
    is_copy: false,
    original_id: null,
    ...fields,
  };
}

export interface Harness {
  bridge: FakeBridge;
  store: DownloadStateStore;
  controller: ReturnType<typeof createDownloadController>['controller'];
  start: () => () => void;
  fallback: ReturnType<typeof vi.fn>;
  toggled: string[];
  toasts: [type: string, message: string][];
  /** Command names and arguments sent since the last call. */
  takeCommands: () => [string, Record<string, unknown>][];
}

export function harness(
  answers: Record<string, Answer>,
  states: DownloadStates = {},
  actions: AppActionStates = {},
): Harness {
  const bridge = installFakeBridge(handlersFrom(answers));
  const store = new DownloadStateStore(states, actions);
  const toggled: string[] = [];
  const toasts: [string, string][] = [];
  for (const type of ['Error', 'Warning', 'Info', 'Success'] as const) {
    window[`show${type}`] = (message?: string) => toasts.push([type.toLowerCase(), message ?? '']);
  }
  const fallback = vi.fn();
  const { controller, start } = createDownloadController({
    store,
    t: (key, fallbackText) => fallbackText ?? key,
    toggleDropdown: (key) => toggled.push(key),
    fallbackDownload: fallback,
    timers: new Timers(),
    startingAppKeys: new Set(),
  });
  let seen = 0;
  const takeCommands = () => {
    const fresh = bridge.calls.slice(seen).map(({ cmd, args }) => [cmd, args] as [string, Record<string, unknown>]);
    seen = bridge.calls.length;
    return fresh;
  };
  return { bridge, store, controller, start, fallback, toggled, toasts, takeCommands };
}

/** Lets every answer and every follow-up step in flight settle (the clock stands still). */
export async function settle(): Promise<void> {
  for (let i = 0; i < 5; i++) await vi.advanceTimersByTimeAsync(0);
}

/** For a test file: a clock the tests drive, fresh local storage and a quiet console. */
export function withControllerClock(): void {
  beforeEach(() => {
    vi.useFakeTimers({
      toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'Date'],
    });
    localStorage.clear();
    delete window.taskIdToAppIdMap;
    for (const method of ['log', 'warn', 'error'] as const) vi.spyOn(console, method).mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
}
