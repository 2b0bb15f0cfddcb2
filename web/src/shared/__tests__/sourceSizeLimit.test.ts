import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { utf8Length } from '../sourceSizeLimit';

// Any UTF-16 units: lone surrogates of either half as well as pairs.
const unit = fc.oneof(
  fc.integer({ min: 0, max: 0xffff }).map((code) => String.fromCharCode(code)),
  fc.constantFrom('\ud83d\ude00', '\ud83d', '\ude00', 'é', '中'),
);

describe('utf8Length', () => {
  it('is the length of the text in UTF-8, a lone surrogate counting as U+FFFD', () => {
    fc.assert(
      fc.property(fc.string({ unit }), (text) => {
        expect(utf8Length(text)).toBe(new TextEncoder().encode(text).length);
      }),
      { numRuns: 2000 },
    );
  });
});
