import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// A fresh module for each test: the "reported once" note is per page load.
async function freshStorage() {
  vi.resetModules();
  return import('../storage');
}

const isBoolean = (value: unknown): value is boolean => typeof value === 'boolean';

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('reading stored values', () => {
  it.each([
    { text: null, value: true },
    { text: '', value: true },
    { text: 'false', value: false },
    { text: '{oops', value: true },
    { text: '"false"', value: true },
    { text: '0', value: true },
  ])('stored $text reads as $value', async ({ text, value }) => {
    const { readStoredJson } = await freshStorage();
    if (text !== null) localStorage.setItem('flag', text);
    expect(readStoredJson('flag', isBoolean, true)).toBe(value);
  });

  it('reads nothing when storage itself cannot be reached', async () => {
    const { readStoredText, readStoredJson } = await freshStorage();
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readStoredText('theme')).toBeNull();
    expect(readStoredJson('flag', isBoolean, true)).toBe(true);
  });
});

describe('writing stored values', () => {
  it('survives a full quota and reports it only once', async () => {
    const { writeStoredText, writeStoredJson, removeStored } = await freshStorage();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(writeStoredText('theme', 'dark')).toBe(false);
    expect(writeStoredJson('searchHistory', ['a'])).toBe(false);
    expect(() => removeStored('searchHistory')).not.toThrow();
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it('stores JSON text that reads back', async () => {
    const { writeStoredJson, readStoredJson } = await freshStorage();
    expect(writeStoredJson('flag', false)).toBe(true);
    expect(localStorage.getItem('flag')).toBe('false');
    expect(readStoredJson('flag', isBoolean, true)).toBe(false);
  });
});
