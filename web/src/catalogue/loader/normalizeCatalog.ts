// A catalogue as the views may rely on it. Catalogues come from servers and files the user
// picked, so each element is checked on its own: elements that are not objects, and records past
// the bounds of recordBounds.ts, are dropped, the texts the views render are made text (with runs
// of combining marks cut, combiningMarks.ts, and the one-line texts shortened), addresses and
// pictures of the wrong type are left out, and the record keeps every other key as it came. `id` and `price` are never changed: only
// the number 0 is free, and the number 1 and the text "1" stay what they are.
import type { CatalogApp, CatalogSourceTag, DownloadVariant, DownloadVariants } from '../../shared/appContracts';
import { isHttpAddress } from '../../shared/webAddress';
import { shortenText } from '../display/shortenText';
import { cutCombiningMarkRuns } from './combiningMarks';
import { isObject, type JsonObject } from './jsonObject';
import { isPastRecordBounds } from './recordBounds';

/** A text as it is, a number or boolean as its text, anything else nothing. */
function asText(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return undefined;
}

const TEXT_FIELDS = ['description', 'developer', 'version', 'category', 'filename'] as const;
/** The texts the views draw as they are, which a long run of combining marks makes slow to draw. */
const DRAWN_TEXT_FIELDS = ['name', 'description', 'developer', 'version'] as const;
/**
 * The most UTF-16 units of a name, developer or version, texts of a line or two wherever they
 * are shown (cards, rows, the app's page, the download manager, notifications). A longer one of
 * many direction changes would hold the window as long as such a description does.
 */
export const MAX_LINE_TEXT_LENGTH = 128;
const LINE_TEXT_FIELDS = ['name', 'developer', 'version'] as const;
const STRING_FIELDS = ['icon', 'iconBgColor', 'screenshot', 'directDownloadPath'] as const;
const ADDRESS_FIELDS = ['downloadUrl', 'originalDownloadUrl'] as const;

function toVariant(value: JsonObject): DownloadVariant {
  const variant: DownloadVariant & JsonObject = { ...value };
  if (typeof value.url !== 'string') delete variant.url;
  const filename = asText(value.filename);
  if (filename === undefined) delete variant.filename;
  else variant.filename = filename;
  if (typeof value.size !== 'string' && typeof value.size !== 'number') delete variant.size;
  return variant;
}

/** Platform → architecture → build, in the catalogue's order; entries that are not objects go. */
function toVariants(value: JsonObject): DownloadVariants {
  return Object.fromEntries(
    Object.entries(value)
      .filter((entry): entry is [string, JsonObject] => isObject(entry[1]))
      .map(([platform, builds]) => [
        platform,
        Object.fromEntries(
          Object.entries(builds)
            .filter((entry): entry is [string, JsonObject] => isObject(entry[1]))
            .map(([architecture, build]) => [architecture, toVariant(build)]),
        ),
      ]),
  );
}

function toRequirements(value: JsonObject): Record<string, string> {
  return Object.fromEntries(
    Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === 'string'),
  );
}

/** One catalogue element as an app of `source`. */
export function toCatalogApp(value: JsonObject, source: CatalogSourceTag): CatalogApp {
  const app: CatalogApp = { ...value, id: value.id as CatalogApp['id'], name: asText(value.name) ?? '' };
  for (const key of TEXT_FIELDS) {
    const text = asText(value[key]);
    if (text === undefined) delete app[key];
    else app[key] = text;
  }
  // A version of the number 0 means none, as an empty text does.
  if (value.version === 0) delete app.version;
  for (const key of DRAWN_TEXT_FIELDS) {
    const text = app[key];
    if (typeof text === 'string') app[key] = cutCombiningMarkRuns(text);
  }
  for (const key of LINE_TEXT_FIELDS) {
    const text = app[key];
    if (typeof text === 'string') app[key] = shortenText(text, MAX_LINE_TEXT_LENGTH);
  }
  for (const key of STRING_FIELDS) {
    if (typeof value[key] !== 'string') delete app[key];
  }
  for (const key of ADDRESS_FIELDS) {
    if (!isHttpAddress(value[key])) delete app[key];
  }
  if (isObject(value.downloads)) app.downloads = toVariants(value.downloads);
  else delete app.downloads;
  if (isObject(value.systemRequirements)) app.systemRequirements = toRequirements(value.systemRequirements);
  else delete app.systemRequirements;
  app.source = { name: source.name, url: source.url };
  return app;
}

export interface NormalizedCatalog {
  apps: CatalogApp[];
  /** Elements left out because they are not objects. */
  dropped: number;
  /** Records left out because they are past the bounds of a record. */
  pastBounds: number;
  /** Apps left out because `maxApps` were taken before them. */
  overLimit: number;
}

/**
 * The first `maxApps` apps of a catalogue document, or null when the document is not an array.
 * Elements past the limit are counted, never made into apps.
 */
export function normalizeCatalog(
  value: unknown,
  source: CatalogSourceTag,
  maxApps = Number.POSITIVE_INFINITY,
): NormalizedCatalog | null {
  if (!Array.isArray(value)) return null;
  const apps: CatalogApp[] = [];
  let dropped = 0;
  let pastBounds = 0;
  let overLimit = 0;
  for (const element of value) {
    if (!isObject(element)) dropped += 1;
    else if (apps.length >= maxApps) overLimit += 1;
    else if (isPastRecordBounds(element)) pastBounds += 1;
    else apps.push(toCatalogApp(element, source));
  }
  return { apps, dropped, pastBounds, overLimit };
}
