// How large one catalogue record may be. A real app takes a few kilobytes and a dozen builds; a
// record far past that (a description of megabytes in one word, an app of a hundred thousand
// platforms) holds the page's one thread for seconds while it is laid out or drawn, and the
// window answers nothing meanwhile. Such a record is a bad record, dropped like the others.
import { isObject, type JsonObject } from './jsonObject';

/** The most characters (UTF-16 code units) of any text the page reads from a record. */
export const MAX_TEXT_LENGTH = 64 * 1024;

/** The longest `icon` or `screenshot`: room for a picture of some 700 KB as a data address. */
export const MAX_PICTURE_ADDRESS_LENGTH = 1024 * 1024;

/** The most platforms and builds under `downloads`, counted together. */
export const MAX_DOWNLOAD_ENTRIES = 1000;

/** The record's own keys whose texts the page reads; `source` is the loader's own. */
const TEXT_KEYS = [
  'id',
  'name',
  'description',
  'price',
  'downloadUrl',
  'category',
  'iconBgColor',
  'developer',
  'version',
  'directDownloadPath',
  'filename',
  'originalDownloadUrl',
] as const;
const PICTURE_KEYS = ['icon', 'screenshot'] as const;
const BUILD_TEXT_KEYS = ['url', 'filename', 'size'] as const;

const longerThan = (value: unknown, length: number) => typeof value === 'string' && value.length > length;
const longText = (value: unknown) => longerThan(value, MAX_TEXT_LENGTH);

/**
 * Platform and architecture keys are shown as labels, so they count as texts too. Counted key
 * by key: an app of a million platforms is given up after its first thousand, where listing its
 * entries first would cost more than all the rest of the check.
 */
function downloadsPastBounds(downloads: JsonObject): boolean {
  let entries = 0;
  for (const platform in downloads) {
    entries += 1;
    if (entries > MAX_DOWNLOAD_ENTRIES || longText(platform)) return true;
    const builds = downloads[platform];
    if (!isObject(builds)) continue;
    for (const architecture in builds) {
      entries += 1;
      if (entries > MAX_DOWNLOAD_ENTRIES || longText(architecture)) return true;
      const build = builds[architecture];
      if (isObject(build) && BUILD_TEXT_KEYS.some((key) => longText(build[key]))) return true;
    }
  }
  return false;
}

/** True when the record holds a text, a picture address or more builds than a record may. */
export function isPastRecordBounds(record: JsonObject): boolean {
  if (TEXT_KEYS.some((key) => longText(record[key]))) return true;
  if (PICTURE_KEYS.some((key) => longerThan(record[key], MAX_PICTURE_ADDRESS_LENGTH))) return true;
  if (isObject(record.downloads) && downloadsPastBounds(record.downloads)) return true;
  const requirements = record.systemRequirements;
  return isObject(requirements) && Object.values(requirements).some(longText);
}
