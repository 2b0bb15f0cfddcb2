// The two per-app maps of the downloads UI and their one way of changing: every update builds a
// new map with a new entry from the latest map (never a copy taken earlier), writes the whole
// map to local storage and tells the subscribers. Entries are never changed in place, so a view
// that was handed an entry can compare it by identity.
import type {
  AppActionState,
  AppActionStates,
  AppDownloadState,
  DownloadStates,
} from '../../shared/appContracts';
import { APP_ACTION_STATES_KEY, DOWNLOAD_STATES_KEY, writeMap } from './storedStates';

export interface DownloadSnapshot {
  downloadStates: DownloadStates;
  appActionStates: AppActionStates;
}

// Handed out for every key without an entry; frozen, so no caller can change the shared value.
export const IDLE_STATE: Readonly<AppDownloadState> = Object.freeze({
  status: 'idle',
  progress: 0,
  speed: '',
  taskId: null,
});

export const NOT_DOWNLOADED: Readonly<AppActionState> = Object.freeze({ action: '下载', isInstalled: false });

export class DownloadStateStore {
  private snapshot: DownloadSnapshot;
  private readonly listeners = new Set<() => void>();

  constructor(downloadStates: DownloadStates, appActionStates: AppActionStates) {
    this.snapshot = { downloadStates, appActionStates };
  }

  readonly getSnapshot = (): DownloadSnapshot => this.snapshot;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** The key's entry itself (same object until it changes), or the shared idle default. */
  getDownloadState(key: string): AppDownloadState {
    return this.snapshot.downloadStates[key] ?? IDLE_STATE;
  }

  /** True while the key has an entry of its own. */
  hasDownloadState(key: string): boolean {
    return Object.prototype.hasOwnProperty.call(this.snapshot.downloadStates, key);
  }

  getAppActionState(key: string): AppActionState {
    return this.snapshot.appActionStates[key] ?? NOT_DOWNLOADED;
  }

  /**
   * Lays `fields` over the key's entry. A field given as null is stored as null; one given as
   * undefined is taken out of the entry, as the stored JSON would lose it anyway.
   */
  updateDownloadState(key: string, fields: Partial<AppDownloadState>): void {
    const entry = Object.fromEntries(
      Object.entries({ ...this.getDownloadState(key), ...fields }).filter(([, value]) => value !== undefined),
    ) as unknown as AppDownloadState;
    this.setDownloadStates({ ...this.snapshot.downloadStates, [key]: entry });
  }

  /** Drops the key's entry, so it reads as idle again. */
  removeDownloadState(key: string): void {
    const next = { ...this.snapshot.downloadStates };
    delete next[key];
    this.setDownloadStates(next);
  }

  updateAppActionState(key: string, fields: Partial<AppActionState>): void {
    const entry = { ...this.getAppActionState(key), ...fields };
    const appActionStates = { ...this.snapshot.appActionStates, [key]: entry };
    this.snapshot = { ...this.snapshot, appActionStates };
    writeMap(APP_ACTION_STATES_KEY, appActionStates, '保存应用状态失败:');
    this.notify();
  }

  private setDownloadStates(downloadStates: DownloadStates): void {
    this.snapshot = { ...this.snapshot, downloadStates };
    writeMap(DOWNLOAD_STATES_KEY, downloadStates, '保存下载状态失败:');
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
