import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getAppIcon } from '../../icons/iconResolver';
import { validateSource, type ValidationProgress } from '../validateSource';
import { catalogueApp, fetchedUrls, instantWaits, NOT_FOUND, serveCatalogues, type Served } from './catalogueDouble';

const ADDRESS = 'http://127.0.0.1:9/store/apps.json';

// Icons whose address holds "broken" fail to load; every other loads.
const checkImage = vi.fn((url: unknown) => Promise.resolve(!String(url).includes('broken')));

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  checkImage.mockClear();
});

async function validate(served: Served, address = ADDRESS) {
  const bridge = serveCatalogues({ [address]: served });
  const progress: ValidationProgress[] = [];
  const { waited, wait } = instantWaits();
  const outcome = await validateSource(address, { onProgress: (p) => progress.push(p), checkImage, wait }).then(
    (result) => ({ result, error: undefined }),
    (error: Error) => ({ result: undefined, error }),
  );
  return { ...outcome, progress, waited, fetched: fetchedUrls(bridge) };
}

const apps = (count: number, extra?: Record<string, unknown>) =>
  Array.from({ length: count }, (_, i) => catalogueApp(i, extra));

describe('validateSource: the verdict on a catalogue body', () => {
  it.each([
    { name: 'a complete catalogue', body: JSON.stringify(apps(3)), processed: false },
    { name: 'exactly 1000 apps', body: JSON.stringify(apps(1000)), processed: false },
    { name: 'a byte-order mark before the array', body: `\uFEFF${JSON.stringify(apps(2))}`, processed: false },
    { name: 'price 0, null or empty', body: JSON.stringify([0, null, ''].map((price, i) => catalogueApp(i, { price }))), processed: false },
    { name: 'an app without a category', body: JSON.stringify([catalogueApp(1), catalogueApp(2, { category: '' })]), processed: true },
  ])('$name passes', async ({ body, processed }) => {
    const { result, error } = await validate(body);
    expect(error).toBeUndefined();
    expect(result).toMatchObject({ isValid: true, needsProcessing: processed, sourceUrl: ADDRESS });
    expect(result!.processedData !== undefined).toBe(processed);
  });

  it.each([
    { name: 'an empty array', body: '[]', message: '软件源为空' },
    { name: '1001 apps', body: JSON.stringify(apps(1001)), message: '软件源包含的应用数量过多，请确保少于1000个' },
    { name: 'an object', body: '{"apps":[]}', message: '软件源格式无效，应为JSON数组' },
    { name: 'a number', body: '42', message: '软件源格式无效，应为JSON数组' },
    {
      name: 'apps without required keys, a null and a text among them',
      body: JSON.stringify([
        catalogueApp(1),
        (({ price: _price, ...rest }) => rest)(catalogueApp(2)),
        catalogueApp(3, { id: 0 }),
        catalogueApp(4, { description: '' }),
        catalogueApp(5, { downloadUrl: null }),
        null,
        'app',
      ]),
      message: '发现 6 个无效应用，请确保所有应用都包含必要字段',
    },
    {
      name: 'a name that is not text where an icon must be matched',
      body: JSON.stringify([catalogueApp(1, { name: 7, icon: '' })]),
      message: '应用名称不是文本，无法匹配图标: 7',
    },
  ])('$name fails with its reason', async ({ body, message }) => {
    const { error, progress, fetched } = await validate(body);
    expect(error?.message).toBe(`验证失败: ${message}`);
    expect(progress[progress.length - 1]).toEqual({ progress: 0, status: '' });
    expect(fetched).toHaveLength(1);
  });

  it.each([
    { name: 'an HTML page', served: '<!doctype html><html></html>' as Served, reason: /^连接失败: .*JSON/ },
    { name: 'a 404', served: { reject: NOT_FOUND }, reason: /^连接失败: HTTP错误: 404 Not Found$/ },
  ])('$name is fetched three times, 1 s and 2 s apart, then fails', async ({ served, reason }) => {
    const { error, waited, fetched } = await validate(served);
    expect(error?.message.replace('验证失败: ', '')).toMatch(reason);
    expect(waited).toEqual([1000, 2000]);
    expect(fetched).toEqual([ADDRESS, ADDRESS, ADDRESS]);
  });

  it('explains a network failure in five lines', async () => {
    const { error } = await validate({ reject: '请求失败: 网络连接失败 for url (x)' });
    expect(error?.message.split('\n')).toEqual([
      '验证失败: 无法连接到软件源，可能的原因：',
      '1. 网络连接问题',
      '2. 软件源服务器不可用',
      '3. 防火墙阻止了连接',
      '4. URL地址错误',
    ]);
  });

  it('refuses a body over 10 MiB at once, without parsing it or trying again', async () => {
    const parse = vi.spyOn(JSON, 'parse');
    const { error, fetched } = await validate(`[${' '.repeat(10 * 1024 * 1024)}]`);
    expect(error?.message).toBe('验证失败: 软件源文件过大，请确保小于10MB');
    expect(fetched).toHaveLength(1);
    expect(parse).not.toHaveBeenCalled();
  });

  it('refuses what is not a web address without fetching it', async () => {
    const { error, fetched } = await validate('[]', 'ftp://127.0.0.1/apps.json');
    expect(error?.message).toBe('验证失败: URL格式无效');
    expect(fetched).toEqual([]);
  });
});

describe('validateSource: progress', () => {
  it('reports every step in order and ends with the verdict', async () => {
    const { progress } = await validate(JSON.stringify(apps(2)));
    expect(progress).toEqual([
      { progress: 10, status: '正在验证URL格式...' },
      { progress: 20, status: '正在处理GitHub链接...' },
      { progress: 30, status: '正在连接到软件源...' },
      { progress: 40, status: '正在检查文件大小...' },
      { progress: 50, status: '正在下载软件源数据...' },
      { progress: 60, status: '正在解析JSON数据...' },
      { progress: 70, status: '正在验证数据结构...' },
      { progress: 80, status: '正在处理应用数据...' },
      { progress: 95, status: '正在处理应用 2/2...' },
      { progress: 95, status: '正在完成处理...' },
      { progress: 100, status: '验证完成！' },
    ]);
  });

  it('counts the apps as their icons are checked, when the catalogue is processed', async () => {
    const body = [catalogueApp(1, { category: undefined }), catalogueApp(2), catalogueApp(3), catalogueApp(4)];
    const { progress } = await validate(JSON.stringify(body));
    const perApp = progress.filter((p) => p.status.startsWith('正在处理应用 '));
    expect(perApp.map((p) => p.progress)).toEqual([80, 83.75, 87.5, 91.25, 95]);
    expect(progress[progress.length - 1]).toEqual({ progress: 100, status: '处理完成！' });
  });
});

describe('validateSource: preparing the apps', () => {
  it('fills in categories and replaces unusable and failing icons when the catalogue is a snapshot', async () => {
    const body = [
      catalogueApp(1, { category: undefined, name: 'Video Chat' }),
      catalogueApp(2, { icon: 'https://img.example/placeholder.png', name: 'Python Shell' }),
      catalogueApp(3, { icon: '', name: 'Music Box' }),
      catalogueApp(4, { icon: 'http://127.0.0.1:9/broken.png', name: 'Git Client' }),
      catalogueApp(5, { icon: 'http://127.0.0.1:9/Placeholder.png' }),
    ];
    const { result } = await validate(JSON.stringify(body));
    const expected = (name: string) => getAppIcon({ name, category: 'software' });
    expect(result!.processedData!.map((app) => [app.category, app.icon])).toEqual([
      ['software', body[0].icon],
      ['software', expected('Python Shell')],
      ['software', expected('Music Box')],
      ['software', expected('Git Client')],
      ['software', 'http://127.0.0.1:9/Placeholder.png'],
    ]);
    // Only the usable icons of the catalogue were tried, each once.
    expect(checkImage.mock.calls.map(([url]) => url)).toEqual([body[0].icon, body[3].icon, body[4].icon]);
  });

  it('keeps a source that only has an icon failing to load a live address, not a frozen snapshot', async () => {
    const body = [catalogueApp(1), catalogueApp(2, { icon: 'http://127.0.0.1:9/broken.png' })];
    const { result } = await validate(JSON.stringify(body));
    expect(result).toEqual({ isValid: true, needsProcessing: false, sourceUrl: ADDRESS });
    expect(checkImage).not.toHaveBeenCalled();
  });

  it('keeps the keys it does not know', async () => {
    const body = [catalogueApp(1, { category: null, extra: { kept: true } })];
    const { result } = await validate(JSON.stringify(body));
    expect(result!.processedData![0]).toEqual({ ...body[0], category: 'software' });
  });
});

describe('validateSource: GitHub links', () => {
  const RAW = 'https://raw.githubusercontent.com';

  it.each([
    {
      name: 'a file link on any branch loses its query',
      entered: 'https://github.com/owner/repo/blob/dev/data/apps.json?raw=true',
      served: { [`${RAW}/owner/repo/dev/data/apps.json`]: 'ok' },
      fetched: [`${RAW}/owner/repo/dev/data/apps.json`],
    },
    {
      name: 'a repository link uses apps.json on main when it answers',
      entered: 'https://github.com/owner/repo',
      served: { [`${RAW}/owner/repo/main/apps.json`]: 'ok' },
      fetched: [`${RAW}/owner/repo/main/apps.json`, `${RAW}/owner/repo/main/apps.json`],
    },
    {
      name: 'a repository link falls back to master, unprobed, after three failed probes',
      entered: 'https://github.com/owner/repo',
      served: { [`${RAW}/owner/repo/master/apps.json`]: 'ok' },
      fetched: [...Array(3).fill(`${RAW}/owner/repo/main/apps.json`), `${RAW}/owner/repo/master/apps.json`],
    },
  ])('$name', async ({ entered, served, fetched }) => {
    const body = JSON.stringify(apps(1));
    const bridge = serveCatalogues(Object.fromEntries(Object.keys(served).map((url) => [url, body])));
    const result = await validateSource(entered, { checkImage, wait: instantWaits().wait });
    expect(fetchedUrls(bridge)).toEqual(fetched);
    // Stored by the address that passed, so the catalogue fetches what was checked.
    expect(result.sourceUrl).toBe(fetched[fetched.length - 1]);
  });

  it('fetches any other GitHub page unchanged', async () => {
    const entered = 'https://github.com/owner/repo/';
    const bridge = serveCatalogues({ [entered]: '<html></html>' });
    await expect(validateSource(entered, { checkImage, wait: instantWaits().wait })).rejects.toThrow(/^验证失败: 连接失败: /);
    expect(fetchedUrls(bridge)).toEqual([entered, entered, entered]);
  });
});
