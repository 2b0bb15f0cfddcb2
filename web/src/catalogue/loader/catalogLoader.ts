// Loads the catalogue: the default source first, then every enabled user source at once, each
// tagged with its source, merged in the order of the stored source list, repeats removed, and
// cut at the bound of the merged catalogue. Every request goes through the core's
// fetch_remote_json. Nothing here throws or stores anything.
import type { CatalogApp, CatalogSourceTag } from '../../shared/appContracts';
import { appKey } from '../../shared/appContracts';
import { readAppSources, readBlobSources, type AppSource, type BlobSource, type StoredRecords } from '../../shared/catalogSources';
import { MAX_CATALOGUE_APPS, NOTHING_LEFT_OUT, reportLeftOut, startLoadReport, withinBound } from './catalogueBound';
import { DEFAULT_SOURCE_NAME, DEFAULT_SOURCE_URL } from './defaultSource';
import { fetchWithRetry } from './fetchWithRetry';
import { normalizeCatalog, type NormalizedCatalog } from './normalizeCatalog';
import { MAX_DOWNLOAD_ENTRIES, MAX_PICTURE_ADDRESS_LENGTH, MAX_TEXT_LENGTH } from './recordBounds';
import { sourceFetchAddress } from './sourceAddress';

const TRIES = 3;

/**
 * The most apps one source adds: five times the 1,000 the source manager admits for an address,
 * so no real catalogue meets it, while a document of millions of empty records still makes only
 * a few thousand cards.
 */
export const MAX_APPS_PER_SOURCE = 5000;

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function reportDropped(catalog: NormalizedCatalog, sourceName: string): void {
  if (catalog.dropped > 0) console.warn(`忽略了 ${sourceName} 中 ${catalog.dropped} 个不是对象的应用记录`);
  if (catalog.pastBounds > 0) {
    console.warn(
      `忽略了 ${sourceName} 中 ${catalog.pastBounds} 个超出记录上限的应用记录` +
        `（文字最多 ${MAX_TEXT_LENGTH} 个字符，图片地址最多 ${MAX_PICTURE_ADDRESS_LENGTH} 个字符，` +
        `平台与版本最多 ${MAX_DOWNLOAD_ENTRIES} 个）`,
    );
  }
  if (catalog.overLimit > 0) {
    console.warn(`忽略了 ${sourceName} 中超出上限 ${MAX_APPS_PER_SOURCE} 个的 ${catalog.overLimit} 个应用记录`);
  }
}

/** The default catalogue, tagged with the default source; [] on any failure. */
export async function loadDefaultSource(): Promise<CatalogApp[]> {
  const tag = { name: DEFAULT_SOURCE_NAME, url: DEFAULT_SOURCE_URL };
  try {
    console.info('正在从默认软件源加载:', DEFAULT_SOURCE_URL);
    const value = await (await fetchWithRetry(DEFAULT_SOURCE_URL, TRIES)).json();
    const catalog = normalizeCatalog(value, tag, MAX_APPS_PER_SOURCE);
    if (!catalog) {
      console.error('默认软件源返回的数据不是数组:', value);
      return [];
    }
    console.info(`成功从默认软件源加载了 ${catalog.apps.length} 个应用`);
    reportDropped(catalog, DEFAULT_SOURCE_NAME);
    return catalog.apps;
  } catch (error) {
    console.error('从默认软件源获取数据失败:', messageOf(error));
    return [];
  }
}

/** The stored local sources, read once per load and only when a local source needs them. */
function blobSourceReader(): () => StoredRecords<BlobSource> {
  let read: StoredRecords<BlobSource> | null = null;
  return () => (read ??= readBlobSources());
}

function localSourceData(source: AppSource, blobSources: () => StoredRecords<BlobSource>): unknown {
  console.info(`正在加载本地源: ${source.name} (ID: ${source.blobSourceId})`);
  const stored = blobSources();
  if (stored.problem) throw new Error(stored.problem);
  const found = stored.records.find((blob) => blob.id === source.blobSourceId);
  if (!found) {
    console.error(`未找到本地源数据: ${source.name} (ID: ${source.blobSourceId})`);
    return [];
  }
  console.info(`找到本地源数据: ${source.name}, 包含 ${found.data.length} 个应用`);
  return found.data;
}

async function urlSourceData(source: AppSource): Promise<unknown> {
  const address = sourceFetchAddress(source.url);
  console.info(`正在从URL加载: ${address}`);
  try {
    const value = await (await fetchWithRetry(address, TRIES)).json();
    if (Array.isArray(value)) console.info(`成功从 ${source.name} 加载了 ${value.length} 个应用`);
    else console.error(`从 ${source.name} 获取的数据不是数组:`, value);
    return Array.isArray(value) ? value : [];
  } catch (error) {
    console.error(`从 ${source.name} 获取数据失败:`, messageOf(error));
    return [];
  }
}

/** One user source's apps, tagged with the source's stored address; [] on any failure. */
async function loadSource(source: AppSource, blobSources: () => StoredRecords<BlobSource>): Promise<CatalogApp[]> {
  try {
    const isLocal = source.isLocalBlob && source.blobSourceId !== null;
    const value = isLocal ? localSourceData(source, blobSources) : await urlSourceData(source);
    const tag: CatalogSourceTag = { name: source.name, url: source.url };
    const catalog = normalizeCatalog(value, tag, MAX_APPS_PER_SOURCE);
    if (!catalog) throw new Error('本地源数据不是数组');
    reportDropped(catalog, source.name);
    return catalog.apps;
  } catch (error) {
    console.error(`从软件源 ${source.name} 获取应用失败:`, error);
    return [];
  }
}

/** The apps in order, keeping the first app of each id; ids count by their text form. */
export function withoutRepeats(apps: CatalogApp[]): CatalogApp[] {
  const seen = new Set<string>();
  return apps.filter((app) => {
    const key = appKey(app);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

function enabledSources(): AppSource[] {
  const stored = readAppSources();
  if (stored.problem) console.error('软件源列表无法读取，只加载默认软件源:', stored.problem);
  if (stored.skipped > 0) console.warn(`跳过了 ${stored.skipped} 个无效的软件源记录`);
  return stored.records.filter((source) => source.enabled);
}

/** The whole catalogue: the default apps, then each enabled source's in the stored order. */
export async function loadAllApps(): Promise<CatalogApp[]> {
  const load = startLoadReport();
  const defaultApps = await loadDefaultSource();
  try {
    const sources = enabledSources();
    if (sources.length === 0) {
      reportLeftOut(load, NOTHING_LEFT_OUT);
      return defaultApps;
    }
    console.info('正在加载启用的软件源:', sources.map((source) => source.name));
    const blobSources = blobSourceReader();
    const loaded = await Promise.all(sources.map((source) => loadSource(source, blobSources)));
    const merged = defaultApps.concat(...loaded);
    console.info('合并后的应用总数:', merged.length);
    const unique = withoutRepeats(merged);
    console.info('去重后的应用总数:', unique.length);
    const { apps, leftOut } = withinBound(unique, [
      { apps: defaultApps },
      ...sources.map((source, index) => ({ sourceId: source.id, apps: loaded[index] })),
    ]);
    if (leftOut.total > 0) console.warn(`目录最多 ${MAX_CATALOGUE_APPS} 个应用，忽略了其后的 ${leftOut.total} 个应用`);
    reportLeftOut(load, leftOut);
    return apps;
  } catch (error) {
    console.error('获取应用列表失败:', error);
    reportLeftOut(load, NOTHING_LEFT_OUT);
    return defaultApps;
  }
}
