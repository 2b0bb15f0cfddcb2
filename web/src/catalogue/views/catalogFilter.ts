// The catalogue as the views list it: narrowed to a sidebar category, then by the search text.
import { appKey, type CatalogApp } from '../../shared/appContracts';

/** The navigation ids that list catalogue apps; the others are pages. */
export const CATALOGUE_CATEGORIES: ReadonlySet<string> = new Set(['dev-tools', 'software', 'tooldown']);

/** "dev-tools" lists every app; "software" and "tooldown" the apps of exactly that category. */
export function appsOfCategory(apps: CatalogApp[], id: string): CatalogApp[] {
  if (id === 'dev-tools') return apps;
  return apps.filter((app) => app.category === id);
}

// The joined, lower-cased text a search looks in, made once per record.
const searchTexts = new WeakMap<CatalogApp, string>();

function searchText(app: CatalogApp): string {
  let text = searchTexts.get(app);
  if (text === undefined) {
    text = `${app.name} ${app.description ?? ''} ${app.developer ?? ''}`.toLowerCase();
    searchTexts.set(app, text);
  }
  return text;
}

/**
 * The apps whose name, description and developer, joined by blanks, hold `term` in any case.
 * The term is not trimmed: a blank typed at its end must match a blank.
 */
export function appsMatching(apps: CatalogApp[], term: string): CatalogApp[] {
  const needle = term.toLowerCase();
  return apps.filter((app) => searchText(app).includes(needle));
}

/**
 * One element key per app: its key as text, and for a repeat of a key already listed (a default
 * catalogue may repeat ids) that key with its repeat number, so React never sees two alike.
 */
export function elementKeys(apps: CatalogApp[]): string[] {
  const counts = new Map<string, number>();
  return apps.map((app) => {
    const key = appKey(app);
    const seen = counts.get(key) ?? 0;
    counts.set(key, seen + 1);
    return seen === 0 ? key : `${key}\u0000${seen}`;
  });
}
