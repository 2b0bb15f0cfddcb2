// The bound of the merged catalogue, and what the last load left out past it. The views draw
// every app at once, so the bound is what keeps them quick however many sources are enabled;
// the source manager shows what was left out, so no app is lost without a word.
import type { CatalogApp } from '../../shared/appContracts';

/**
 * The most apps the merged catalogue holds: the default catalogue and two user sources at the
 * bound of a source. The sources fill it in the order of the merge.
 */
export const MAX_CATALOGUE_APPS = 15_000;

/** What a load left out past the bound: in all, and per user source by its id. */
export interface LeftOutApps {
  total: number;
  bySource: ReadonlyMap<number, number>;
}

export const NOTHING_LEFT_OUT: LeftOutApps = { total: 0, bySource: new Map() };

/** One source's apps in the merge; `sourceId` is absent for the default catalogue. */
export interface MergedSource {
  sourceId?: number;
  apps: CatalogApp[];
}

/**
 * The first `limit` of the merged apps `unique`, and which sources the rest came from: each of
 * those apps is one of `sources`' own records, as the merge took them.
 */
export function withinBound(unique: CatalogApp[], sources: MergedSource[], limit = MAX_CATALOGUE_APPS) {
  if (unique.length <= limit) return { apps: unique, leftOut: NOTHING_LEFT_OUT };
  const past = new Set(unique.slice(limit));
  const bySource = new Map<number, number>();
  for (const { sourceId, apps } of sources) {
    if (sourceId === undefined) continue;
    const count = apps.reduce((sum, app) => sum + (past.has(app) ? 1 : 0), 0);
    if (count > 0) bySource.set(sourceId, (bySource.get(sourceId) ?? 0) + count);
  }
  return { apps: unique.slice(0, limit), leftOut: { total: past.size, bySource } };
}

// The report of the load started last: an earlier load that ends later is not what the views show.
let shown: LeftOutApps = NOTHING_LEFT_OUT;
let loadsStarted = 0;
const listeners = new Set<() => void>();

/** Marks the start of a load; the number it gives is handed to `reportLeftOut` at its end. */
export function startLoadReport(): number {
  return ++loadsStarted;
}

export function reportLeftOut(load: number, leftOut: LeftOutApps): void {
  if (load !== loadsStarted || (leftOut === shown && leftOut === NOTHING_LEFT_OUT)) return;
  shown = leftOut;
  listeners.forEach((listener) => listener());
}

/** The last load's report, for `useSyncExternalStore`. */
export function leftOutApps(): LeftOutApps {
  return shown;
}

export function watchLeftOutApps(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
