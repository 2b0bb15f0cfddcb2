import { describe, expect, it } from 'vitest';
import { fileNameFromUrl, parseCopyCount } from '../formInput';

describe('copy count', () => {
  it.each<[string | null, number | null]>([
    ['1', 1],
    ['3', 3],
    ['2.7', 2],
    ['  4 ', 4],
    ['1e3', 1],
    ['0x10', 16],
    ['+5', 5],
    ['0', null],
    ['-2', null],
    ['.5', null],
    ['12abc', null],
    ['', null],
    ['   ', null],
    [null, null],
  ])('%o → %o', (answer, count) => {
    expect(parseCopyCount(answer)).toBe(count);
  });
});

describe('file name from a typed URL', () => {
  it.each([
    ['h', 'download'],
    ['http://127.0.0.1:9/files/tool.exe', 'tool.exe'],
    ['http://127.0.0.1:9/files/', 'download'],
    ['http://127.0.0.1:9/my tool.zip?x=1#y', 'my%20tool.zip'],
  ])('%s → %s', (url, name) => {
    expect(fileNameFromUrl(url)).toBe(name);
  });
});
