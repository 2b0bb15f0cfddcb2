import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { validateSource, type ValidationProgress } from '../validateSource';
import { catalogueApp, instantWaits, serveCatalogues } from './catalogueDouble';

const ADDRESS = 'http://127.0.0.1:9/apps.json';

// Bodies of every kind: any text, any JSON value, and arrays of apps with keys dropped,
// emptied or retyped, so the checks past the parser are reached too.
const damagedApp = fc
  .tuple(fc.nat(50), fc.dictionary(fc.constantFrom('id', 'name', 'description', 'price', 'downloadUrl', 'category', 'icon'), fc.jsonValue()))
  .map(([id, changes]) => ({ ...catalogueApp(id), ...changes }));
const body = fc.oneof(
  fc.string(),
  fc.json(),
  fc.array(fc.oneof(damagedApp, fc.jsonValue()), { maxLength: 12 }).map((apps) => JSON.stringify(apps)),
);

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

// The runs take under a second on an idle machine and were seen to pass Vitest's 5 s on a busy
// one: the property has a budget of its own.
const PROPERTY_BUDGET_MS = 30_000;

describe('validateSource on any body', () => {
  it('reaches a verdict with its texts and never throws anything else', async () => {
    await fc.assert(
      fc.asyncProperty(body, fc.boolean(), async (text, iconsLoad) => {
        serveCatalogues({ [ADDRESS]: text });
        const progress: ValidationProgress[] = [];
        const outcome = await validateSource(ADDRESS, {
          onProgress: (p) => progress.push(p),
          checkImage: () => Promise.resolve(iconsLoad),
          wait: instantWaits().wait,
        }).then(
          (result) => ({ result }),
          (error: unknown) => ({ error }),
        );
        if ('result' in outcome) {
          expect(outcome.result.isValid).toBe(true);
          expect(progress[progress.length - 1]?.progress).toBe(100);
          expect(outcome.result.processedData !== undefined).toBe(outcome.result.needsProcessing);
          for (const app of outcome.result.processedData ?? []) {
            expect(app.category).toBeTruthy();
            expect(typeof app.icon).toBe('string');
          }
        } else {
          expect(outcome.error).toBeInstanceOf(Error);
          expect((outcome.error as Error).message).toMatch(/^验证失败: \S/);
          expect(progress[progress.length - 1]).toEqual({ progress: 0, status: '' });
        }
        expect(progress.every((p) => p.progress >= 0 && p.progress <= 100)).toBe(true);
      }),
      { numRuns: 300 },
    );
  }, PROPERTY_BUDGET_MS);
});
