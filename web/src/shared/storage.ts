// Guarded access to the web view's local storage. Stored values come from earlier versions of the
// page, from other documents of the same origin or from a full disk, so a read never throws and a
// write that the engine refuses (quota exceeded, storage disabled) is reported once and otherwise
// ignored: the page goes on with the value it holds in memory.

let writeFailureReported = false;

function reportWriteFailure(key: string, error: unknown): void {
  if (writeFailureReported) return;
  writeFailureReported = true;
  console.warn('本地存储写入失败，设置仅在本次运行中有效:', key, error);
}

/** The text stored under `key`, or null when there is none or storage cannot be read. */
export function readStoredText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/**
 * The JSON value stored under `key` when it parses and passes `accept`; otherwise `fallback`.
 * An absent or empty text also gives `fallback`.
 */
export function readStoredJson<T>(key: string, accept: (value: unknown) => value is T, fallback: T): T {
  const text = readStoredText(key);
  if (!text) return fallback;
  try {
    const value: unknown = JSON.parse(text);
    return accept(value) ? value : fallback;
  } catch {
    return fallback;
  }
}

/** Stores `value` under `key`; false when the engine refused it. */
export function writeStoredText(key: string, value: string): boolean {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch (error) {
    reportWriteFailure(key, error);
    return false;
  }
}

export function writeStoredJson(key: string, value: unknown): boolean {
  return writeStoredText(key, JSON.stringify(value));
}

export function removeStored(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch (error) {
    reportWriteFailure(key, error);
  }
}

/** For writers that must report a refused write in their own words (the shared report is kept). */
export function noteStorageWriteFailure(key: string, error: unknown): void {
  reportWriteFailure(key, error);
}
