import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getAppIcon } from '../../icons/iconResolver';
import { readSourceFiles } from '../readSourceFiles';

const file = (name: string, text: string) => new File([text], name, { type: 'application/json' });

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('readSourceFiles', () => {
  it('prepares each app: a category where none is given, a picture where there is no icon', async () => {
    const apps = [
      { id: 1, name: 'Music Box' },
      { id: 2, name: 'X', category: 'games', icon: '' },
      { id: 3, name: 'Y', icon: 'https://img.example/placeholder.png' },
      { id: 4, icon: 'https://img.example/4.png' },
    ];
    const { read, failed } = await readSourceFiles([file('apps.json', `\uFEFF${JSON.stringify(apps)}`)]);
    expect(failed).toEqual([]);
    expect(read).toEqual([
      {
        fileName: 'apps.json',
        data: [
          { id: 1, name: 'Music Box', category: 'software', icon: getAppIcon({ name: 'Music Box' }) },
          { id: 2, name: 'X', category: 'games', icon: getAppIcon({ name: 'X', category: 'games' }) },
          { id: 3, name: 'Y', category: 'software', icon: 'https://img.example/placeholder.png' },
          { id: 4, category: 'software', icon: 'https://img.example/4.png' },
        ],
      },
    ]);
  });

  it('leaves out each file that fails, with its reason, and keeps the order of the others', async () => {
    const big = new File([new Uint8Array(10 * 1024 * 1024 + 1)], 'big.json');
    const { read, failed } = await readSourceFiles([
      file('first.json', '[]'),
      file('broken.json', '[{"id": 1,'),
      file('object.json', '{"apps": []}'),
      big,
      file('nameless.json', '[{"id": 1}]'),
      file('null.json', '[null]'),
      file('last.json', '[{"id": 2, "name": "Z", "icon": "i"}]'),
    ]);
    expect(read.map((r) => r.fileName)).toEqual(['first.json', 'last.json']);
    expect(failed).toEqual([
      { fileName: 'broken.json', reason: 'parse' },
      { fileName: 'object.json', reason: 'notArray' },
      { fileName: 'big.json', reason: 'tooLarge' },
      { fileName: 'nameless.json', reason: 'process' },
      { fileName: 'null.json', reason: 'process' },
    ]);
  });

  it('refuses a file over 10 MiB before reading it', async () => {
    const big = new File([new Uint8Array(10 * 1024 * 1024 + 1)], 'big.json');
    const read = vi.spyOn(FileReader.prototype, 'readAsText');
    await readSourceFiles([big]);
    expect(read).not.toHaveBeenCalled();
  });
});
