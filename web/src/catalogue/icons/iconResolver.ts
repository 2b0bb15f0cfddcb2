// Picks a picture for an app whose own icon is missing or of no use: by a well-known app name
// contained in its name, then by a keyword contained in its name, then by its category, else
// the default picture. Pure and synchronous.
import { appNameIcons, categoryIcons, keywordIcons, type IconTable } from './iconTables';

const lookup = (table: IconTable, key: string) => table.find(([k]) => k === key)?.[1];

/** The resolver's fallback picture (the "default" category's). */
export const DEFAULT_APP_ICON = lookup(categoryIcons, 'default')!;

/** An icon the resolver keeps: a non-empty text without "placeholder" (compared with case). */
export function isUsableIcon(icon: unknown): icon is string {
  return typeof icon === 'string' && icon.length > 0 && !icon.includes('placeholder');
}

interface IconInput {
  icon?: unknown;
  name?: unknown;
  category?: unknown;
}

/**
 * The app's own icon when usable, else the first table match. Throws when a match is needed and
 * the name is not a text, or the category is set but not a text.
 */
export function getAppIcon(app: IconInput): string {
  if (isUsableIcon(app.icon)) return app.icon;
  if (typeof app.name !== 'string') throw new TypeError(`应用名称不是文本，无法匹配图标: ${String(app.name)}`);
  if (app.category && typeof app.category !== 'string') {
    throw new TypeError(`应用分类不是文本，无法匹配图标: ${String(app.category)}`);
  }
  const name = app.name.toLowerCase();
  const category = typeof app.category === 'string' ? app.category.toLowerCase() : '';
  const contained = (table: IconTable) => table.find(([key]) => name.includes(key))?.[1];
  const byCategory = category ? lookup(categoryIcons, category) : undefined;
  return contained(appNameIcons) ?? contained(keywordIcons) ?? byCategory ?? DEFAULT_APP_ICON;
}

/**
 * The picture to show in place of an app's icon that failed to load: the resolver's match as if
 * the app had no icon. Never throws (an app without a text name gets the default picture).
 */
export function fallbackIconFor(app: IconInput): string {
  try {
    return getAppIcon({ ...app, icon: undefined });
  } catch {
    return DEFAULT_APP_ICON;
  }
}
