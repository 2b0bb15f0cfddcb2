// The writers of the source store ("appSources" and "blobSources"). Every change is made
// read-modify-write at the moment it is committed: both lists are read afresh, changed and
// written back in one synchronous step. A change made while another operation was awaiting
// (a validation, a file read, a confirmation box, another document of the page) is therefore
// never undone, and a source and its stored apps are written together or not at all.
import {
  APP_SOURCES_KEY,
  BLOB_SOURCES_KEY,
  readAppSources,
  readBlobSources,
  type AppSource,
  type BlobSource,
} from './catalogSources';
import { noteStorageWriteFailure, readStoredText } from './storage';

/**
 * The label an imported file's source stores as its `url`, in place of an object URL that
 * would die with the page: "local:" and the file's name. Nothing fetches it; the catalogue
 * takes a local source's apps from its `BlobSource` by `blobSourceId`.
 */
export function localFileLabel(fileName: string): string {
  return `local:${fileName}`;
}

/** A source whose address passed validation. */
export interface NewAddressSource {
  name: string;
  /** The address the catalogue loader fetches; for a snapshot, the address it was taken from. */
  url: string;
  /** The address as the user entered it, when it was processed or is a GitHub link. */
  originalUrl: string | null;
  isGithubConverted: boolean;
  /** The prepared apps, when the source is stored as a local snapshot. */
  snapshot?: unknown[];
}

/** An imported file's prepared apps. */
export interface NewFileSource {
  name: string;
  fileName: string;
  data: unknown[];
}

/** Ids are compared exactly, so a new one must differ from every stored id of its list. */
function freshId(taken: Set<number>, make: () => number): number {
  let id = make();
  while (taken.has(id)) id = Number.isInteger(id) ? id + 1 : make();
  taken.add(id);
  return id;
}

const isQuotaExceeded = (error: unknown) =>
  error instanceof DOMException && (error.name === 'QuotaExceededError' || error.code === DOMException.QUOTA_EXCEEDED_ERR);

/**
 * The space a text takes in WebKit's local storage: one byte a character while every character
 * fits in one byte, two bytes a character once a single one does not (as Chinese text does).
 */
function storedBytes(text: string): number {
  // eslint-disable-next-line no-control-regex
  return /[^\u0000-\u00ff]/.test(text) ? text.length * 2 : text.length;
}

/** Why a source cannot be stored, in the words the source manager shows. */
export function storageFullText(text: string): string {
  const megabytes = (storedBytes(text) / (1024 * 1024)).toFixed(1);
  return (
    `本地存储空间不足，无法保存软件源：要保存的内容约 ${megabytes} MB，` +
    '页面的本地存储共 5 MB，由本地软件源、自定义背景和下载记录共用（含中文的内容每字占 2 字节）。' +
    '请删除不用的本地软件源或自定义背景，或导入更小的文件。'
  );
}

function write(key: string, value: unknown): void {
  const text = JSON.stringify(value);
  try {
    window.localStorage.setItem(key, text);
  } catch (error) {
    noteStorageWriteFailure(key, error);
    // The engine's own words are English and say nothing of what to do.
    if (isQuotaExceeded(error)) throw new Error(storageFullText(text));
    throw error instanceof Error ? error : new Error(String(error));
  }
}

function restore(key: string, text: string | null): void {
  try {
    if (text === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, text);
  } catch (error) {
    noteStorageWriteFailure(key, error);
  }
}

/** Appends the new stored app lists, then the sources; a refused source list takes them back. */
function append(build: (sourceIds: Set<number>, blobIds: Set<number>) => { sources: AppSource[]; blobs: BlobSource[] }) {
  const sources = readAppSources().records;
  const blobs = readBlobSources().records;
  const added = build(new Set(sources.map((s) => s.id)), new Set(blobs.map((b) => b.id)));
  const previousBlobs = readStoredText(BLOB_SOURCES_KEY);
  if (added.blobs.length > 0) write(BLOB_SOURCES_KEY, [...blobs, ...added.blobs]);
  const next = [...sources, ...added.sources];
  try {
    write(APP_SOURCES_KEY, next);
  } catch (error) {
    if (added.blobs.length > 0) restore(BLOB_SOURCES_KEY, previousBlobs);
    throw error;
  }
  return next;
}

/** Stores a validated address at the end of the list; the whole new list. Throws a refused write. */
export function addAddressSource(entry: NewAddressSource, now = Date.now()): AppSource[] {
  return append((sourceIds, blobIds) => {
    const blobs: BlobSource[] = [];
    let blobSourceId: number | null = null;
    if (entry.snapshot) {
      blobSourceId = freshId(blobIds, () => now);
      blobs.push({
        id: blobSourceId,
        url: entry.url,
        data: entry.snapshot,
        createdAt: new Date(now).toISOString(),
        originalUrl: entry.originalUrl ?? entry.url,
      });
    }
    const source: AppSource = {
      id: freshId(sourceIds, () => now),
      name: entry.name,
      url: entry.url,
      originalUrl: entry.originalUrl,
      enabled: true,
      isLocalBlob: entry.snapshot !== undefined,
      blobSourceId,
      isGithubConverted: entry.isGithubConverted,
    };
    return { sources: [source], blobs };
  });
}

/** Stores imported files, in the order given, as local sources; the whole new list. */
export function addFileSources(entries: NewFileSource[], now = Date.now()): AppSource[] {
  return append((sourceIds, blobIds) => {
    const sources: AppSource[] = [];
    const blobs: BlobSource[] = [];
    for (const entry of entries) {
      const url = localFileLabel(entry.fileName);
      const blob: BlobSource = {
        id: freshId(blobIds, () => now + Math.random()),
        url,
        data: entry.data,
        createdAt: new Date(now).toISOString(),
        fileName: entry.fileName,
      };
      blobs.push(blob);
      sources.push({
        id: freshId(sourceIds, () => now + Math.random()),
        name: entry.name,
        url,
        enabled: true,
        isLocalBlob: true,
        blobSourceId: blob.id,
      });
    }
    return { sources, blobs };
  });
}

/** Flips `enabled` of the source with the id; the whole list as stored. */
export function toggleSource(id: number): AppSource[] {
  const sources = readAppSources().records;
  if (!sources.some((source) => source.id === id)) return sources;
  const next = sources.map((source) => (source.id === id ? { ...source, enabled: !source.enabled } : source));
  write(APP_SOURCES_KEY, next);
  return next;
}

/** Removes the source with the id and, for a local source, its stored apps; the whole list. */
export function deleteSource(id: number): AppSource[] {
  const sources = readAppSources().records;
  const removed = sources.filter((source) => source.id === id);
  if (removed.length === 0) return sources;
  const next = sources.filter((source) => source.id !== id);
  write(APP_SOURCES_KEY, next);
  const blobIds = new Set(removed.filter((s) => s.isLocalBlob && s.blobSourceId !== null).map((s) => s.blobSourceId));
  if (blobIds.size > 0) {
    const blobs = readBlobSources().records;
    const kept = blobs.filter((blob) => !blobIds.has(blob.id));
    try {
      if (kept.length !== blobs.length) write(BLOB_SOURCES_KEY, kept);
    } catch {
      // The source is gone already; its apps stay stored but nothing refers to them any more.
    }
  }
  return next;
}
