import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import { nextTask } from '../../../shared/nextTask';
import { leftOutApps } from '../catalogueBound';
import { loadAllApps, loadDefaultSource, MAX_APPS_PER_SOURCE } from '../catalogLoader';
import { DEFAULT_SOURCE_URL } from '../defaultSource';
import { MAX_LINE_TEXT_LENGTH } from '../normalizeCatalog';
import { MAX_DOWNLOAD_ENTRIES, MAX_PICTURE_ADDRESS_LENGTH, MAX_TEXT_LENGTH } from '../recordBounds';

// What the fake core answers per address: a body text, a rejection (an Error's message as the
// core's text), or a function for answers that arrive later.
type Answer = string | Error | (() => Promise<string>);

let bridge: FakeBridge;

function serve(answers: Record<string, Answer>): void {
  bridge = installFakeBridge({
    fetch_remote_json: ({ url }) => {
      const answer = answers[url as string];
      if (answer === undefined) return Promise.reject('请求失败: Connection refused');
      if (answer instanceof Error) return Promise.reject(answer.message);
      return typeof answer === 'function' ? answer() : answer;
    },
  });
}

const fetched = () => bridge.calls.map((call) => call.args.url);

/** With fake timers: runs the waits between tries until `loading` ends; an answer is parsed a task later. */
async function finished<T>(loading: Promise<T>): Promise<T> {
  let done = false;
  void loading.finally(() => (done = true));
  while (!done) {
    await vi.runAllTimersAsync();
    await nextTask();
  }
  return loading;
}
const ids = (apps: { id: unknown }[]) => apps.map((app) => app.id);

function storeSources(...sources: object[]): void {
  localStorage.setItem(
    'appSources',
    JSON.stringify(
      sources.map((source, index) => ({ id: index + 1, enabled: true, isLocalBlob: false, blobSourceId: null, ...source })),
    ),
  );
}

const A = 'http://127.0.0.1:9001/a.json';
const B = 'http://127.0.0.1:9002/b.json';
const catalogue = (...apps: object[]) => JSON.stringify(apps);

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('loadAllApps: merging', () => {
  const defaults = catalogue({ id: 'a', name: 'A' }, { id: 'a', name: 'A again' }, { id: 'b', name: 'B' });

  it.each([
    ['no stored sources', null],
    ['an empty source list', '[]'],
    ['only disabled sources', JSON.stringify([{ id: 1, name: 's', url: A, enabled: false, isLocalBlob: false, blobSourceId: null }])],
  ])('%s: the default catalogue exactly, repeats included', async (_name, stored) => {
    if (stored !== null) localStorage.setItem('appSources', stored);
    serve({ [DEFAULT_SOURCE_URL]: defaults });
    const apps = await loadAllApps();
    expect(ids(apps)).toEqual(['a', 'a', 'b']);
    expect(apps.every((app) => app.source?.name === '默认软件源' && app.source.url === DEFAULT_SOURCE_URL)).toBe(true);
    expect(fetched()).toEqual([DEFAULT_SOURCE_URL]);
  });

  it('keeps the first app of each id, counting ids by their text form, and the stored order of sources', async () => {
    storeSources({ name: 'slow', url: A }, { name: 'fast', url: B });
    let answerA: (text: string) => void = () => {};
    serve({
      [DEFAULT_SOURCE_URL]: defaults,
      [A]: () => new Promise((resolve) => (answerA = resolve)),
      [B]: catalogue({ id: 'b', name: 'B from fast' }, { id: 7, name: 'seven' }, { name: 'no id 1' }, { name: 'no id 2' }),
    });
    const loading = loadAllApps();
    await vi.waitFor(() => expect(fetched()).toContain(A));
    await new Promise((resolve) => setTimeout(resolve, 10)); // B has answered by now
    answerA(catalogue({ id: '7', name: 'seven as text' }, { id: 'c', name: 'C' }));
    const apps = await loading;
    expect(apps.map((app) => [app.id, app.name, app.source?.name])).toEqual([
      ['a', 'A', '默认软件源'],
      ['b', 'B', '默认软件源'],
      ['7', 'seven as text', 'slow'],
      ['c', 'C', 'slow'],
      [undefined, 'no id 1', 'fast'],
    ]);
  });

  it("replaces a catalogue's own source tag and reads local sources from storage without a request", async () => {
    storeSources(
      { name: '本地', url: 'blob:app://localhost/x', isLocalBlob: true, blobSourceId: 50 },
      { name: '已删除', url: 'blob:app://localhost/y', isLocalBlob: true, blobSourceId: 51 },
    );
    localStorage.setItem('blobSources', JSON.stringify([{ id: 50, url: 'blob:x', data: [{ id: 'l', name: 'L', source: { name: 'fake' } }] }]));
    serve({ [DEFAULT_SOURCE_URL]: catalogue() });
    const apps = await loadAllApps();
    expect(apps).toEqual([{ id: 'l', name: 'L', source: { name: '本地', url: 'blob:app://localhost/x' } }]);
    expect(fetched()).toEqual([DEFAULT_SOURCE_URL]);
    expect(console.error).toHaveBeenCalledWith('未找到本地源数据: 已删除 (ID: 51)');
  });

  it.each([
    ['main', 'https://github.com/owner/repo/blob/main/data/apps.json', 'https://raw.githubusercontent.com/owner/repo/main/data/apps.json'],
    ['master, any case, text after .json', 'https://GitHub.com/o/r/BLOB/master/a.json?raw=1', 'https://raw.githubusercontent.com/o/r/master/a.json'],
    ['another branch', 'https://github.com/owner/repo/blob/dev/apps.json', null],
    ['github.com only in the query', 'http://127.0.0.1:9003/o/r/blob/main/a.json?from=github.com', null],
    ['a look-alike host', 'https://github.com.example.org/o/r/blob/main/a.json', null],
  ])('GitHub file link on %s', async (_name, stored, converted) => {
    storeSources({ name: 'gh', url: stored });
    const fetchedFrom = converted ?? stored;
    serve({ [DEFAULT_SOURCE_URL]: catalogue(), [fetchedFrom]: catalogue({ id: 'g', name: 'G' }) });
    const apps = await loadAllApps();
    expect(fetched()).toEqual([DEFAULT_SOURCE_URL, fetchedFrom]);
    expect(apps[0].source).toEqual({ name: 'gh', url: stored });
  });
});

describe('loadAllApps: what it survives', () => {
  it('drops elements that are not objects and makes the rendered fields text, keeping id and price', async () => {
    serve({
      [DEFAULT_SOURCE_URL]: JSON.stringify([
        null,
        7,
        'text',
        [1],
        { id: 1, name: 42, description: true, developer: { x: 1 }, version: 2.1, category: ['software'], price: '0' },
        { id: { odd: true }, name: null, price: { amount: 1 }, icon: 5, downloadUrl: 'javascript:alert(1)', downloads: 'all' },
      ]),
    });
    const apps = await loadAllApps();
    expect(apps).toHaveLength(2);
    expect(apps[0]).toMatchObject({ id: 1, name: '42', description: 'true', version: '2.1', price: '0' });
    expect(apps[0]).not.toHaveProperty('developer');
    expect(apps[0]).not.toHaveProperty('category');
    expect(apps[1]).toMatchObject({ id: { odd: true }, name: '', price: { amount: 1 } });
    for (const key of ['icon', 'downloadUrl', 'downloads']) expect(apps[1]).not.toHaveProperty(key);
  });

  it.each([
    ['not JSON', '{oops'],
    ['not an array', '{"id":1}'],
  ])('a stored source list that is %s still gives the default apps', async (_name, stored) => {
    localStorage.setItem('appSources', stored);
    serve({ [DEFAULT_SOURCE_URL]: catalogue({ id: 'd', name: 'D' }) });
    expect(ids(await loadAllApps())).toEqual(['d']);
  });

  it('skips only the unusable stored source or local data', async () => {
    localStorage.setItem(
      'appSources',
      JSON.stringify([
        'not a source',
        { id: 'x', name: 'bad id', url: A, enabled: true },
        { id: 3, name: 'ok', url: B, enabled: true, isLocalBlob: false, blobSourceId: null },
        { id: 4, name: 'local', url: 'blob:z', enabled: true, isLocalBlob: true, blobSourceId: 9 },
      ]),
    );
    localStorage.setItem('blobSources', '[{"id": 9, "data": [');
    serve({ [DEFAULT_SOURCE_URL]: catalogue({ id: 'd', name: 'D' }), [B]: catalogue({ id: 'b', name: 'B' }) });
    expect(ids(await loadAllApps())).toEqual(['d', 'b']);
    expect(fetched()).toEqual([DEFAULT_SOURCE_URL, B]);
    expect(console.error).toHaveBeenCalledWith('从软件源 local 获取应用失败:', expect.any(Error));
  });

  it('a source that fails or is not an array adds nothing, the others load', async () => {
    storeSources({ name: 'down', url: A }, { name: 'object', url: B });
    vi.useFakeTimers();
    serve({ [DEFAULT_SOURCE_URL]: catalogue({ id: 'd', name: 'D' }), [B]: '{"apps": []}' });
    const loading = loadAllApps();
    expect(ids(await finished(loading))).toEqual(['d']);
    expect(console.error).toHaveBeenCalledWith('从 down 获取数据失败:', '请求失败(3次重试后): 请求失败: Connection refused');
    expect(console.error).toHaveBeenCalledWith('从 object 获取的数据不是数组:', { apps: [] });
  });
});

describe('loadAllApps: what a catalogue may cost', () => {
  // Past the source manager's 10 MiB in UTF-8: 3.5 million empty records.
  const huge = `[${'{},'.repeat(3.5 * 1024 * 1024)}{}]`;

  it('refuses a fetched catalogue past 10 MiB at once, as the source manager does', async () => {
    storeSources({ name: 'huge', url: A }, { name: 'ok', url: B });
    serve({ [DEFAULT_SOURCE_URL]: huge, [A]: huge, [B]: catalogue({ id: 'b', name: 'B' }) });
    expect(ids(await loadAllApps())).toEqual(['b']);
    expect(fetched()).toEqual([DEFAULT_SOURCE_URL, A, B]);
    expect(console.error).toHaveBeenCalledWith('从默认软件源获取数据失败:', '软件源文件过大，请确保小于10MB');
    expect(console.error).toHaveBeenCalledWith('从 huge 获取数据失败:', '软件源文件过大，请确保小于10MB');
  });

  it('takes at most its cap of apps from each source and reports the rest', async () => {
    const over = Array.from({ length: MAX_APPS_PER_SOURCE + 3 }, (_, i) => ({ id: `${i}`, name: `${i}` }));
    storeSources({ name: 'local', url: 'blob:l', isLocalBlob: true, blobSourceId: 9 });
    localStorage.setItem('blobSources', JSON.stringify([{ id: 9, data: over.map((app) => ({ ...app, id: `l${app.id}` })) }]));
    serve({ [DEFAULT_SOURCE_URL]: JSON.stringify(['not an app', ...over]) });
    const apps = await loadAllApps();
    expect(apps).toHaveLength(2 * MAX_APPS_PER_SOURCE);
    expect(apps[MAX_APPS_PER_SOURCE - 1].id).toBe(`${MAX_APPS_PER_SOURCE - 1}`);
    expect(apps[MAX_APPS_PER_SOURCE].id).toBe('l0');
    expect(console.warn).toHaveBeenCalledWith(`忽略了 默认软件源 中超出上限 ${MAX_APPS_PER_SOURCE} 个的 3 个应用记录`);
    expect(console.warn).toHaveBeenCalledWith(`忽略了 默认软件源 中 1 个不是对象的应用记录`);
    expect(console.warn).toHaveBeenCalledWith(`忽略了 local 中超出上限 ${MAX_APPS_PER_SOURCE} 个的 3 个应用记录`);
  });
});

describe('loadAllApps: the bound of the merged catalogue', () => {
  const C = 'http://127.0.0.1:9003/c.json';
  const many = (label: string, count: number) => Array.from({ length: count }, (_, i) => ({ id: `${label}${i}`, name: `${label}${i}` }));
  const full = MAX_APPS_PER_SOURCE;

  it.each([
    // the sources in their stored order ([stored id, address, apps]), then the length and the last id of the result
    ['three full sources after the default: the last is left out', [[1, A, many('a', full)], [2, B, many('b', full)], [3, C, many('c', full)]], 15000, 'b4999', { 3: full }],
    ['repeats take no room', [[1, A, many('d', full)], [2, B, many('b', full)], [3, C, many('c', full)]], 15000, 'c4999', {}],
    ['the bound cuts into a source, in the stored order', [[7, C, many('c', 3000)], [5, A, many('a', full)], [6, B, many('b', full)]], 15000, 'b1999', { 6: 3000 }],
    ['within the bound, nothing is left out', [[1, A, many('a', 10)]], full + 10, 'a9', {}],
  ] as const)('%s', async (_name, sources, length, last, leftOut) => {
    storeSources(...sources.map(([id, url]) => ({ id, name: `${id}`, url })));
    serve({
      [DEFAULT_SOURCE_URL]: catalogue(...many('d', full)),
      ...Object.fromEntries(sources.map(([, url, apps]) => [url, catalogue(...apps)])),
    });
    const apps = await loadAllApps();
    expect(apps).toHaveLength(length);
    expect(apps[apps.length - 1].id).toBe(last);
    const report = leftOutApps();
    expect(Object.fromEntries(report.bySource)).toEqual(leftOut);
    expect(report.total).toBe(Object.values(leftOut).reduce((sum: number, count) => sum + count, 0));
  });
});

describe('loadAllApps: records past the bounds of a record', () => {
  const x = (length: number) => 'x'.repeat(length);
  const address = (length: number) => `http://127.0.0.1/${x(length - 'http://127.0.0.1/'.length)}`;
  const picture = (length: number) => `data:image/png;base64,${x(length - 'data:image/png;base64,'.length)}`;
  const build = (fields: object) => ({ downloads: { windows: { x64: { url: 'http://127.0.0.1/a.exe', ...fields } } } });
  // `size` platforms, the first holding `builds` builds and the others none.
  const platforms = (size: number, builds = 0) => ({
    downloads: Object.fromEntries(
      Array.from({ length: size }, (_, p) => [`p${p}`, p === 0 ? Object.fromEntries(Array.from({ length: builds }, (_, b) => [`b${b}`, {}])) : {}]),
    ),
  });

  // The fields of a record of `size` (at its bound: kept; one more: dropped), and the kept
  // record's one-line texts as shortened.
  it.each<[string, (size: number) => object, number, object?]>([
    ['name', (size) => ({ name: x(size) }), MAX_TEXT_LENGTH, { name: `${x(MAX_LINE_TEXT_LENGTH)}...` }],
    ['description', (size) => ({ description: x(size) }), MAX_TEXT_LENGTH],
    ['developer', (size) => ({ developer: x(size) }), MAX_TEXT_LENGTH, { developer: `${x(MAX_LINE_TEXT_LENGTH)}...` }],
    ['version', (size) => ({ version: x(size) }), MAX_TEXT_LENGTH, { version: `${x(MAX_LINE_TEXT_LENGTH)}...` }],
    ['category', (size) => ({ category: x(size) }), MAX_TEXT_LENGTH],
    ['filename', (size) => ({ filename: x(size) }), MAX_TEXT_LENGTH],
    ['a text price', (size) => ({ price: x(size) }), MAX_TEXT_LENGTH],
    ['a text id', (size) => ({ id: x(size) }), MAX_TEXT_LENGTH],
    ['iconBgColor', (size) => ({ iconBgColor: x(size) }), MAX_TEXT_LENGTH],
    ['directDownloadPath', (size) => ({ directDownloadPath: x(size) }), MAX_TEXT_LENGTH],
    ['downloadUrl', (size) => ({ downloadUrl: address(size) }), MAX_TEXT_LENGTH],
    ['originalDownloadUrl', (size) => ({ originalDownloadUrl: address(size) }), MAX_TEXT_LENGTH],
    ["a build's address", (size) => build({ url: address(size) }), MAX_TEXT_LENGTH],
    ["a build's file name", (size) => build({ filename: x(size) }), MAX_TEXT_LENGTH],
    ["a build's size", (size) => build({ size: x(size) }), MAX_TEXT_LENGTH],
    ['a platform key', (size) => ({ downloads: { [x(size)]: {} } }), MAX_TEXT_LENGTH],
    ['an architecture key', (size) => ({ downloads: { linux: { [x(size)]: {} } } }), MAX_TEXT_LENGTH],
    ['a system requirement', (size) => ({ systemRequirements: { linux: x(size) } }), MAX_TEXT_LENGTH],
    ['icon', (size) => ({ icon: picture(size) }), MAX_PICTURE_ADDRESS_LENGTH],
    ['screenshot', (size) => ({ screenshot: picture(size) }), MAX_PICTURE_ADDRESS_LENGTH],
    ['platforms', (size) => platforms(size), MAX_DOWNLOAD_ENTRIES],
    ['platforms and builds', (size) => platforms(size - 500, 500), MAX_DOWNLOAD_ENTRIES],
  ])('%s: a record at the bound is kept, one past it dropped and reported', async (_name, fields, bound, shortened = {}) => {
    storeSources({ name: 'user', url: A });
    const under = { id: 'under', name: 'Under', ...fields(bound) };
    const past = { id: 'past', name: 'Past', ...fields(bound + 1) };
    serve({ [DEFAULT_SOURCE_URL]: catalogue(past, under, { id: 'plain', name: 'Plain' }), [A]: catalogue(past) });
    const apps = await loadAllApps();
    expect(apps).toHaveLength(2);
    const { source, ...kept } = apps[0];
    expect(kept).toEqual({ ...under, ...shortened });
    expect(source?.name).toBe('默认软件源');
    expect(apps[1].name).toBe('Plain');
    for (const name of ['默认软件源', 'user']) {
      expect(console.warn).toHaveBeenCalledWith(expect.stringMatching(new RegExp(`^忽略了 ${name} 中 1 个超出记录上限的应用记录`)));
    }
  });
});

describe('loadDefaultSource and its retries', () => {
  it('tries three times, 1000 ms then 2000 ms apart, and the user sources load afterwards', async () => {
    storeSources({ name: 'user', url: A });
    vi.useFakeTimers();
    const times: number[] = [];
    serve({
      [DEFAULT_SOURCE_URL]: () => {
        times.push(Date.now());
        return Promise.reject('请求失败: timed out');
      },
      [A]: catalogue({ id: 'u', name: 'U' }),
    });
    const loading = loadAllApps();
    expect(ids(await finished(loading))).toEqual(['u']);
    expect(times.map((time) => time - times[0])).toEqual([0, 1000, 3000]);
    expect(fetched()).toEqual([DEFAULT_SOURCE_URL, DEFAULT_SOURCE_URL, DEFAULT_SOURCE_URL, A]);
    expect(console.error).toHaveBeenCalledWith('从默认软件源获取数据失败:', '请求失败(3次重试后): 请求失败: timed out');
  });

  it('retries a body that is not JSON like a failed request, and takes a later good answer', async () => {
    vi.useFakeTimers();
    const bodies = ['<html>', catalogue({ id: 1, name: 'one' })];
    serve({ [DEFAULT_SOURCE_URL]: () => Promise.resolve(bodies.shift()!) });
    const loading = loadDefaultSource();
    expect(ids(await finished(loading))).toEqual([1]);
    expect(console.error).toHaveBeenCalledWith('fetchWithRetry 尝试 1/3 失败:', expect.any(SyntaxError));
  });

  it('a default catalogue that is not an array gives no apps', async () => {
    serve({ [DEFAULT_SOURCE_URL]: '{"id": 1}' });
    expect(await loadDefaultSource()).toEqual([]);
    expect(console.error).toHaveBeenCalledWith('默认软件源返回的数据不是数组:', { id: 1 });
  });
});
