// The user's catalogue sources as local storage holds them: "appSources" (the list, in the
// order of adding) and "blobSources" (the stored app lists of local sources). The source
// manager writes both; the catalogue loader reads both on every load. Stored text may be
// damaged or from another version of the page, so the readers keep every record they can use
// and count the rest, and never throw.
import { readStoredText } from './storage';

export const APP_SOURCES_KEY = 'appSources';
export const BLOB_SOURCES_KEY = 'blobSources';

/** One user source: a catalogue address, or a local source whose apps a `BlobSource` holds. */
export interface AppSource {
  id: number;
  name: string;
  url: string;
  originalUrl?: string | null;
  enabled: boolean;
  isLocalBlob: boolean;
  blobSourceId: number | null;
  isGithubConverted?: boolean;
}

/** The stored app list of one local source. */
export interface BlobSource {
  id: number;
  url: string;
  /** The apps as stored; the loader normalises them like any catalogue. */
  data: unknown[];
  createdAt: string;
  originalUrl?: string;
  fileName?: string;
}

/** What a reader could use of a stored list. */
export interface StoredRecords<T> {
  records: T[];
  /** Elements left out because they are not usable records. */
  skipped: number;
  /** Why the whole text was unusable (not JSON, not an array); absent when it was read. */
  problem?: string;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function readList<T>(key: string, toRecord: (value: Record<string, unknown>) => T | null): StoredRecords<T> {
  const text = readStoredText(key);
  if (!text) return { records: [], skipped: 0 };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { records: [], skipped: 0, problem: `${key} 不是有效的JSON: ${String(error)}` };
  }
  if (!Array.isArray(value)) return { records: [], skipped: 0, problem: `${key} 不是数组` };
  const records: T[] = [];
  for (const element of value) {
    const record = isObject(element) ? toRecord(element) : null;
    if (record) records.push(record);
  }
  return { records, skipped: value.length - records.length };
}

const text = (value: unknown): string | null =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : null;

const storedId = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

/** A stored source the loader and the manager can use: a numeric id, a name and an address. */
function toAppSource(value: Record<string, unknown>): AppSource | null {
  const id = storedId(value.id);
  const name = text(value.name);
  const url = text(value.url);
  if (id === null || name === null || url === null) return null;
  return {
    ...value,
    id,
    name,
    url,
    enabled: value.enabled === true,
    isLocalBlob: value.isLocalBlob === true,
    blobSourceId: storedId(value.blobSourceId),
  };
}

function toBlobSource(value: Record<string, unknown>): BlobSource | null {
  const id = storedId(value.id);
  if (id === null) return null;
  return {
    ...value,
    id,
    url: text(value.url) ?? '',
    data: Array.isArray(value.data) ? value.data : [],
    createdAt: text(value.createdAt) ?? '',
  };
}

export function readAppSources(): StoredRecords<AppSource> {
  return readList(APP_SOURCES_KEY, toAppSource);
}

export function readBlobSources(): StoredRecords<BlobSource> {
  return readList(BLOB_SOURCES_KEY, toBlobSource);
}
