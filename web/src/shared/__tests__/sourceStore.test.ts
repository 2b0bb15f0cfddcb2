import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readAppSources, readBlobSources } from '../catalogSources';
import { addAddressSource, addFileSources, deleteSource, toggleSource } from '../sourceStore';

const NOW = Date.UTC(2025, 0, 2, 3, 4, 5, 678);
const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');
const live = { name: 'example.com/apps', url: 'http://127.0.0.1:9/apps.json', originalUrl: null, isGithubConverted: false };
const app = { id: 'a', name: 'A', description: 'd', price: 0, downloadUrl: 'http://127.0.0.1:9/a.exe' };

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('storing sources', () => {
  it('writes an address source in the order of its keys, and a snapshot with its apps', () => {
    addAddressSource(live, NOW);
    addAddressSource({ ...live, originalUrl: 'https://github.com/o/r', isGithubConverted: true, snapshot: [app] }, NOW + 5);
    expect(Object.keys(stored('appSources')[0])).toEqual([
      'id', 'name', 'url', 'originalUrl', 'enabled', 'isLocalBlob', 'blobSourceId', 'isGithubConverted',
    ]);
    expect(stored('appSources')).toEqual([
      { id: NOW, ...live, enabled: true, isLocalBlob: false, blobSourceId: null, isGithubConverted: false },
      {
        id: NOW + 5,
        name: live.name,
        url: live.url,
        originalUrl: 'https://github.com/o/r',
        enabled: true,
        isLocalBlob: true,
        blobSourceId: NOW + 5,
        isGithubConverted: true,
      },
    ]);
    expect(stored('blobSources')).toEqual([
      { id: NOW + 5, url: live.url, data: [app], createdAt: '2025-01-02T03:04:05.683Z', originalUrl: 'https://github.com/o/r' },
    ]);
  });

  it('stores imported files by a label that outlives the page, never by an object URL', () => {
    const list = addFileSources(
      [
        { name: '上传的源: one', fileName: 'one.json', data: [app] },
        { name: '上传的源: two', fileName: 'two.json', data: [] },
      ],
      NOW,
    );
    const blobs = readBlobSources().records;
    expect(list.map((s) => [s.name, s.url, s.isLocalBlob])).toEqual([
      ['上传的源: one', 'local:one.json', true],
      ['上传的源: two', 'local:two.json', true],
    ]);
    expect(blobs.map((b) => [b.url, b.fileName, b.data])).toEqual([
      ['local:one.json', 'one.json', [app]],
      ['local:two.json', 'two.json', []],
    ]);
    expect(list.map((s) => s.blobSourceId)).toEqual(blobs.map((b) => b.id));
    expect(Object.keys(stored('appSources')[0])).toEqual(['id', 'name', 'url', 'enabled', 'isLocalBlob', 'blobSourceId']);
    expect(localStorage.getItem('appSources')! + localStorage.getItem('blobSources')).not.toMatch(/blob:/);
  });

  it('gives sources added within one millisecond ids of their own, so deleting one keeps the other', () => {
    addAddressSource(live, NOW);
    addAddressSource({ ...live, snapshot: [app] }, NOW);
    addAddressSource({ ...live, snapshot: [app] }, NOW);
    expect(readAppSources().records.map((s) => s.id)).toEqual([NOW, NOW + 1, NOW + 2]);
    expect(readBlobSources().records.map((b) => b.id)).toEqual([NOW, NOW + 1]);
    deleteSource(NOW + 1);
    expect(readAppSources().records.map((s) => [s.id, s.blobSourceId])).toEqual([[NOW, null], [NOW + 2, NOW + 1]]);
    expect(readBlobSources().records.map((b) => b.id)).toEqual([NOW + 1]);
  });
});

describe('changing sources', () => {
  it('disabling keeps the stored apps; deleting removes them and touches no other source', () => {
    const [local] = addFileSources([{ name: 'n', fileName: 'f.json', data: [app] }], NOW);
    addAddressSource(live, NOW);
    toggleSource(local.id);
    expect(readAppSources().records.map((s) => s.enabled)).toEqual([false, true]);
    expect(readBlobSources().records).toHaveLength(1);
    toggleSource(local.id);
    expect(readAppSources().records[0].enabled).toBe(true);
    deleteSource(local.id);
    expect(readAppSources().records.map((s) => s.url)).toEqual([live.url]);
    expect(readBlobSources().records).toEqual([]);
    deleteSource(NOW);
    expect(stored('appSources')).toEqual([]);
    expect(stored('blobSources')).toEqual([]);
  });

  it('works on what is stored at that moment, so a change made elsewhere in between is kept', () => {
    const [first] = addFileSources([{ name: 'n', fileName: 'f.json', data: [app] }], NOW);
    // Another document of the page adds a source behind this one's back.
    const elsewhere = { id: 1, name: 'other', url: 'http://127.0.0.1:9/o.json', enabled: true, isLocalBlob: false, blobSourceId: null };
    localStorage.setItem('appSources', JSON.stringify([...stored('appSources'), elsewhere]));
    expect(toggleSource(first.id).map((s) => [s.name, s.enabled])).toEqual([['n', false], ['other', true]]);
    expect(addAddressSource(live, NOW).map((s) => s.name)).toEqual(['n', 'other', live.name]);
  });

  it('replaces a damaged stored list by a readable one at the next change', () => {
    localStorage.setItem('appSources', '{oops');
    localStorage.setItem('blobSources', '"nope"');
    addAddressSource({ ...live, snapshot: [app] }, NOW);
    expect(readAppSources()).toMatchObject({ records: [{ id: NOW, blobSourceId: NOW }], skipped: 0 });
    expect(readAppSources().problem).toBeUndefined();
    expect(readBlobSources().records.map((b) => b.id)).toEqual([NOW]);
  });
});

describe('a write the storage refuses', () => {
  // Said in Chinese, with the space the refused text would take, never in the engine's words.
  const STORAGE_FULL = /^本地存储空间不足，无法保存软件源：要保存的内容约 \d+\.\d MB，/;
  function refuse(key: string) {
    const setItem = Storage.prototype.setItem;
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, k: string, v: string) {
      if (k === key) throw new DOMException(`The quota has been exceeded (${k}).`, 'QuotaExceededError');
      setItem.call(this, k, v);
    });
  }

  it('takes back the stored apps of a source whose list could not be written, and says why', () => {
    addFileSources([{ name: 'n', fileName: 'f.json', data: [app] }], NOW);
    const before = { sources: localStorage.getItem('appSources'), blobs: localStorage.getItem('blobSources') };
    refuse('appSources');
    expect(() => addAddressSource({ ...live, snapshot: [app] }, NOW)).toThrow(STORAGE_FULL);
    expect(() => addFileSources([{ name: 'm', fileName: 'g.json', data: [app] }], NOW)).toThrow(STORAGE_FULL);
    expect({ sources: localStorage.getItem('appSources'), blobs: localStorage.getItem('blobSources') }).toEqual(before);
  });

  it('adds no source whose apps could not be stored', () => {
    refuse('blobSources');
    expect(() => addFileSources([{ name: 'n', fileName: 'f.json', data: [app] }], NOW)).toThrow(STORAGE_FULL);
    expect(localStorage.getItem('appSources')).toBeNull();
  });
});
