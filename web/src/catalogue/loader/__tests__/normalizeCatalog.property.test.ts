// Any JSON value a catalogue source may answer becomes either nothing (not an array) or a list
// of records the views can rely on; it never throws.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { isHttpAddress } from '../../../shared/webAddress';
import { normalizeCatalog } from '../normalizeCatalog';

const KEYS = [
  'id', 'name', 'description', 'price', 'downloadUrl', 'category', 'icon', 'iconBgColor', 'developer', 'version',
  'screenshot', 'downloads', 'systemRequirements', 'directDownloadPath', 'filename', 'originalDownloadUrl', 'source',
  '__proto__', 'constructor', 'toString',
];

const json = fc.jsonValue({ maxDepth: 2 });
const address = fc.oneof(fc.webUrl(), fc.constantFrom('javascript:alert(1)', 'file:///etc/passwd', ' http://x/ ', ''), json);
const small = { maxKeys: 5 };
const variant = fc.dictionary(fc.constantFrom('url', 'filename', 'size', 'other'), fc.oneof(address, json), small);
const downloads = fc.dictionary(fc.string(), fc.oneof(fc.dictionary(fc.string(), fc.oneof(variant, json), small), json), small);
const appLike = fc.dictionary(fc.constantFrom(...KEYS), fc.oneof(json, address, downloads), { maxKeys: 10 });
const document = fc.oneof(json, fc.array(fc.oneof(appLike, json), { maxLength: 6 }));

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value) && Object.getPrototypeOf(value) === Object.prototype;
const textOrAbsent = (value: unknown) => value === undefined || typeof value === 'string';

const sameJson = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/** What is wrong with one normalised record, or null. */
function problem(app: unknown, original: Record<string, unknown>): string | null {
  if (!isObject(app)) return 'not a plain object';
  if (typeof app.name !== 'string') return 'name';
  for (const key of ['description', 'developer', 'version', 'category', 'filename', 'icon', 'iconBgColor', 'screenshot', 'directDownloadPath']) {
    if (!textOrAbsent(app[key])) return key;
  }
  for (const key of ['downloadUrl', 'originalDownloadUrl']) {
    if (app[key] !== undefined && !isHttpAddress(app[key])) return key;
  }
  if (!sameJson(app.id, original.id)) return 'id changed';
  if (!sameJson(app.price, original.price)) return 'price changed';
  if (!sameJson(app.source, { name: 'S', url: 'http://127.0.0.1/s.json' })) return 'source tag';
  if (app.downloads !== undefined) {
    if (!isObject(app.downloads)) return 'downloads';
    for (const builds of Object.values(app.downloads)) {
      if (!isObject(builds)) return 'platform entry';
      for (const build of Object.values(builds)) {
        if (!isObject(build) || !textOrAbsent(build.url) || !textOrAbsent(build.filename)) return 'build';
        if (build.size !== undefined && typeof build.size !== 'string' && typeof build.size !== 'number') return 'size';
      }
    }
  }
  if (app.systemRequirements !== undefined) {
    if (!isObject(app.systemRequirements)) return 'systemRequirements';
    if (!Object.values(app.systemRequirements).every((text) => typeof text === 'string')) return 'requirement text';
  }
  return null;
}

describe('normalizeCatalog', () => {
  it('turns any JSON value into nothing or a list of well-formed records', () => {
    fc.assert(
      fc.property(document, (value) => {
        // The value travels as JSON text, as it does from the core.
        const parsed: unknown = JSON.parse(JSON.stringify(value) ?? 'null');
        const result = normalizeCatalog(parsed, { name: 'S', url: 'http://127.0.0.1/s.json' });
        if (!Array.isArray(parsed)) {
          expect(result).toBeNull();
          return;
        }
        const objects = parsed.filter(
          (element): element is Record<string, unknown> =>
            typeof element === 'object' && element !== null && !Array.isArray(element),
        );
        if (result!.apps.length !== objects.length || result!.dropped !== parsed.length - objects.length) {
          throw new Error('records lost or invented');
        }
        result!.apps.forEach((app, index) => {
          const found = problem(app, objects[index]);
          if (found) throw new Error(`${found}: ${JSON.stringify(app)}`);
        });
      }),
      { numRuns: 200 },
    );
  }, 30_000);
});
