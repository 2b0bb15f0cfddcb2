import { act, renderHook } from '@testing-library/react';
import type { FormEvent } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { translator } from '../../../i18n/translator';
import { installFakeBridge } from '../../../platform/__tests__/fakeBridge';
import { readAppSources, readBlobSources } from '../../../shared/catalogSources';
import { addFileSources } from '../../../shared/sourceStore';
import { useSourceManager } from '../useSourceManager';
import { catalogueApp } from './catalogueDouble';

const ADDRESS = 'http://127.0.0.1:9/store/apps.json';
const submit = { preventDefault() {} } as FormEvent;
const jsonFile = (name: string, apps: unknown[]) => new File([JSON.stringify(apps)], name);

/** The catalogue answers only when the test lets it. */
function slowCatalogue() {
  let answer: (text: string) => void = () => {};
  installFakeBridge({ fetch_remote_json: () => new Promise<string>((resolve) => (answer = resolve)) });
  return { answer: (apps: unknown[]) => act(async () => answer(JSON.stringify(apps))) };
}

function manager(onSourcesChange = vi.fn()) {
  const view = renderHook(() => useSourceManager(onSourcesChange));
  return { ...view, onSourcesChange };
}

beforeEach(async () => {
  localStorage.clear();
  await translator.changeLanguage('zh-CN');
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.showConfirm;
});

describe('changes that overlap', () => {
  it('keeps a toggle and an import made while an address is checked, and stores the address too', async () => {
    const [local] = addFileSources([{ name: 'kept', fileName: 'kept.json', data: [catalogueApp(1)] }]);
    const catalogue = slowCatalogue();
    const { result, onSourcesChange } = manager();
    act(() => result.current.setUrl(ADDRESS));
    let adding!: Promise<void>;
    act(() => {
      adding = result.current.handleAddSource(submit);
    });
    act(() => result.current.handleToggleSource(local.id));
    await act(() => result.current.importSourceFiles([jsonFile('more.json', [catalogueApp(2)])]));
    // A snapshot, so the source needs its stored apps; no icon of its own to try.
    await catalogue.answer([catalogueApp(3, { category: undefined, icon: '' })]);
    await act(() => adding);

    const stored = readAppSources().records;
    expect(stored.map((s) => [s.name, s.enabled])).toEqual([
      ['kept', false],
      ['上传的源: more', true],
      ['127.0.0.1/apps', true],
    ]);
    // Every local source finds its apps; nothing else is stored.
    expect(readBlobSources().records.map((b) => b.id)).toEqual(stored.map((s) => s.blobSourceId));
    expect(result.current.sources).toEqual(stored);
    expect(onSourcesChange).toHaveBeenCalledTimes(2);
  });

  it('lands both of two imports started at once', async () => {
    installFakeBridge({});
    const { result, onSourcesChange } = manager();
    await act(() =>
      Promise.all([
        result.current.importSourceFiles([jsonFile('a.json', [catalogueApp(1)])]),
        result.current.importSourceFiles([jsonFile('b.json', [catalogueApp(2)]), jsonFile('c.json', [catalogueApp(3)])]),
      ]),
    );
    expect(readAppSources().records.map((s) => s.url).sort()).toEqual(['local:a.json', 'local:b.json', 'local:c.json']);
    expect(readBlobSources().records).toHaveLength(3);
    expect(onSourcesChange).toHaveBeenCalledTimes(2);
  });

  it('deletes what was confirmed, even when the list changed while the box was open', async () => {
    const [first, second] = addFileSources([
      { name: 'first', fileName: 'first.json', data: [] },
      { name: 'second', fileName: 'second.json', data: [] },
    ]);
    let answer: (yes: boolean) => void = () => {};
    window.showConfirm = () => new Promise((resolve) => (answer = resolve));
    installFakeBridge({});
    const { result, onSourcesChange } = manager();
    let deleting!: Promise<void>;
    act(() => {
      deleting = result.current.handleDeleteSource(first.id);
    });
    act(() => result.current.handleToggleSource(second.id));
    await act(async () => {
      answer(true);
      await deleting;
    });
    expect(readAppSources().records.map((s) => [s.name, s.enabled])).toEqual([['second', false]]);
    expect(readBlobSources().records.map((b) => b.id)).toEqual([second.blobSourceId]);
    expect(onSourcesChange).toHaveBeenCalledTimes(1);
  });

  it('stores a source whose check ends after the page was left, and reloads the catalogue', async () => {
    const catalogue = slowCatalogue();
    const { result, unmount, onSourcesChange } = manager();
    act(() => result.current.setUrl(ADDRESS));
    let adding!: Promise<void>;
    act(() => {
      adding = result.current.handleAddSource(submit);
    });
    unmount();
    await catalogue.answer([catalogueApp(1)]);
    await adding;
    expect(readAppSources().records.map((s) => [s.url, s.isLocalBlob])).toEqual([[ADDRESS, false]]);
    expect(onSourcesChange).toHaveBeenCalledTimes(1);
  });
});

describe('a damaged stored list', () => {
  it('shows the sources it can read and lets the user add to them', async () => {
    localStorage.setItem('appSources', JSON.stringify([null, { id: 'x' }, { id: 5, name: 'ok', url: 'http://127.0.0.1:9/a.json', enabled: true }]));
    installFakeBridge({});
    const { result } = manager();
    expect(result.current.sources.map((s) => s.name)).toEqual(['ok']);
    await act(() => result.current.importSourceFiles([jsonFile('a.json', [catalogueApp(1)])]));
    expect(readAppSources()).toMatchObject({ skipped: 0, records: [{ name: 'ok' }, { url: 'local:a.json' }] });
  });
});

describe('import reports', () => {
  it.each([
    {
      language: 'zh-CN',
      files: [jsonFile('ok.json', [catalogueApp(1)]), new File(['[1,'], 'bad.json')],
      text: '部分软件源添加成功: bad.json (解析JSON文件失败)',
      added: 1,
    },
    {
      language: 'en-US',
      files: [new File(['{}'], 'object.json'), new File([new Uint8Array(10 * 1024 * 1024 + 1)], 'big.json')],
      text: 'No source could be added: object.json (Invalid JSON structure); big.json (Source file is too large; keep it under 10 MB)',
      added: 0,
    },
    { language: 'en-US', files: [new File(['[]'], 'APPS.JSON')], text: 'Invalid JSON structure', added: 0 },
  ])('$language: $text', async ({ language, files, text, added }) => {
    await translator.changeLanguage(language);
    installFakeBridge({});
    const { result, onSourcesChange } = manager();
    await act(() => result.current.importSourceFiles(files));
    expect(result.current.errorText).toBe(text);
    expect(readAppSources().records).toHaveLength(added);
    expect(onSourcesChange).toHaveBeenCalledTimes(added > 0 ? 1 : 0);
  });
});
