import { beforeEach, describe, expect, it } from 'vitest';
import { readAppSources, readBlobSources } from '../catalogSources';

beforeEach(() => localStorage.clear());

const source = { id: 1, name: 'a', url: 'http://127.0.0.1/a.json', enabled: true, isLocalBlob: false, blobSourceId: null };

describe('readAppSources', () => {
  it.each([
    ['absent', undefined, { records: [], skipped: 0 }],
    ['an empty array', '[]', { records: [], skipped: 0 }],
    ['a whole list', JSON.stringify([source]), { records: [source], skipped: 0 }],
  ])('%s', (_name, stored, expected) => {
    if (stored !== undefined) localStorage.setItem('appSources', stored);
    expect(readAppSources()).toEqual(expected);
  });

  it('keeps the usable records and counts the rest', () => {
    const stored = [null, 7, 'x', [], source, { id: 'two', name: 'b', url: 'u' }, { id: 3, name: 'c' }];
    localStorage.setItem('appSources', JSON.stringify(stored));
    expect(readAppSources()).toEqual({ records: [source], skipped: 6 });
  });

  it('reads flags only when they are true booleans', () => {
    localStorage.setItem('appSources', JSON.stringify([{ id: 2, name: 5, url: 'u', enabled: 'yes', isLocalBlob: 1, blobSourceId: '9' }]));
    expect(readAppSources().records).toEqual([
      { id: 2, name: '5', url: 'u', enabled: false, isLocalBlob: false, blobSourceId: null },
    ]);
  });

  it.each([
    ['not JSON', '{oops', /不是有效的JSON/],
    ['not an array', '{"id":1}', /不是数组/],
  ])('%s: nothing read, and why', (_name, stored, problem) => {
    localStorage.setItem('appSources', stored);
    const result = readAppSources();
    expect(result.records).toEqual([]);
    expect(result.problem).toMatch(problem);
  });
});

describe('readBlobSources', () => {
  it('keeps records with a numeric id and gives them a data array', () => {
    localStorage.setItem('blobSources', JSON.stringify([{ id: 4, url: 'blob:x', data: { not: 'a list' } }, { data: [] }]));
    expect(readBlobSources()).toEqual({ records: [{ id: 4, url: 'blob:x', data: [], createdAt: '' }], skipped: 1 });
  });
});
