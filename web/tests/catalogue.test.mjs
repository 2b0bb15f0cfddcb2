// The catalogue in the built page, in Debian's chromium, against the bridge double: the sample
// catalogue as grid and list, search and categories, the app page, sources changed by another
// document, a hostile catalogue that must not break the page, and a long one whose icons are
// checked as their cards come near the window.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, unexpectedBridgeCalls, watchForText } from './support/browser.mjs';
import { sampleCatalogue, serveCatalogues, serveSampleFiles } from './support/catalogueSources.mjs';
import { startStaticServer } from './support/staticServer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const DIST = join(here, '..', 'dist');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

/**
 * Runs `body` with a page of its own origin whose default catalogue is `catalogue` (a text; the
 * sample catalogue when absent). `stored` is written to local storage before the page starts;
 * `routes`, when given, registers the test's own routes over those of the sample files.
 */
async function withCatalogue({ catalogue, stored = {}, sources = {}, languages = ['zh-CN'], answers = {}, routes }, body) {
  const server = await startStaticServer(DIST);
  const origin = `${server.url}sample`;
  const text = catalogue ?? (await sampleCatalogue(origin));
  const prepare = async (page) => {
    await serveCatalogues(page, origin, { [`${origin}/store/app.json`]: text, ...sources });
    await serveSampleFiles(page, origin);
    await page.addInitScript((values) => {
      if (sessionStorage.getItem('prepared')) return;
      sessionStorage.setItem('prepared', '1');
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    }, stored);
    await routes?.(page);
  };
  const page = await openPage(browser.context, { baseUrl: server.url, languages, answers, before: prepare });
  try {
    await page.goto(server.url);
    await body(page, { origin, catalogue: JSON.parse(text), prepare, server });
  } finally {
    await page.close();
    await server.close();
  }
}

// The cards a search leaves out stay in the document, hidden.
const names = (page, selector = '[data-testid="app-card"]:not([hidden]) .app-name') =>
  page.locator(selector).evaluateAll((items) => items.map((item) => item.textContent));
// Resource errors of pictures that are missing on purpose are the browser's, not the page's.
const pageErrors = (page) => page.consoleErrors.filter((text) => !text.startsWith('Failed to load resource'));
const card = (page, name) => page.getByTestId('app-card').filter({ has: page.getByRole('heading', { name, exact: true }) });

describe('the sample catalogue', () => {
  it('shows every app as a card, then as a row, with the price, description and icon rules', async () => {
    await withCatalogue({}, async (page, { catalogue, origin }) => {
      await page.getByTestId('app-grid').waitFor();
      assert.deepEqual(await names(page), catalogue.map((app) => app.name));
      assert.equal(await page.locator('main h2').textContent(), '所有应用');
      assert.equal(await card(page, '矢量绘图').getByTestId('price-tag').textContent(), '￥9.9');
      assert.equal(await card(page, '像素画板').getByTestId('price-tag').textContent(), '');
      assert.equal(await card(page, '海洋温度数据集').getByTestId('price-tag').textContent(), '￥免费试用');
      assert.equal(await card(page, '壁纸合集 2026').locator('.app-developer').textContent(), '暂无描述');
      const broken = card(page, 'Markdown 速查表');
      await broken.locator('.icon-letter').waitFor();
      assert.equal(await broken.locator('.icon-letter').textContent(), 'M');
      assert.equal(await card(page, '🎵 音乐盒').locator('.icon-letter').textContent(), '🎵');
      const tile = (name) => card(page, name).getByTestId('icon-tile').evaluate((el) => getComputedStyle(el).backgroundColor);
      assert.equal(await tile('截图丢失示例'), 'rgb(232, 232, 237)');
      assert.equal(await tile('像素画板'), 'rgb(253, 226, 228)');
      assert.equal(await card(page, '像素画板').locator('img').getAttribute('src'), `${origin}/icons/pixel-paint.svg`);
      // The cards stand in chunks of one grid template each.
      const columns = await page.locator('[data-testid="app-grid"] .catalog-chunk').first().evaluate((el) => getComputedStyle(el).gridTemplateColumns.split(' ').length);
      assert.ok(columns >= 3, `${columns} columns`);

      await page.evaluate(() => localStorage.setItem('viewMode', 'list'));
      await page.reload();
      await page.getByTestId('app-list').waitFor();
      const rows = await names(page, '[data-testid="app-row"]:not([hidden]) .app-list-name');
      assert.equal(rows.length, catalogue.length);
      const description = (id) => {
        const index = catalogue.findIndex((app) => app.id === id);
        return page.locator('.app-list-description').nth(index).textContent();
      };
      assert.equal(await description(100), '番茄钟与倒计时提醒小工具');
      assert.equal(await description(101), '记住最近复制过的所有内容...');
      assert.deepEqual(pageErrors(page), []);
      assert.deepEqual(await unexpectedBridgeCalls(page), []);
    });
  });

  it('narrows by search and by category', async () => {
    await withCatalogue({}, async (page, { catalogue }) => {
      await page.getByTestId('app-grid').waitFor();
      const box = page.getByPlaceholder('搜索应用...');
      await box.fill('PDF');
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]:not([hidden])').length === 1);
      assert.deepEqual(await names(page), ['PDF 合并']);
      await box.fill('   ');
      assert.equal((await names(page)).length, catalogue.length);
      await box.fill('没有这个应用');
      await page.getByText('未找到结果').waitFor();

      // A category gives the search up, and the box shows it has: the next key searches alone.
      await page.locator('[data-sidebar] [data-selected]').nth(1).click();
      await page.locator('main h2', { hasText: '所有软件' }).waitFor();
      const software = catalogue.filter((app) => app.category === 'software');
      assert.deepEqual(await names(page), software.map((app) => app.name));
      assert.ok(!software.some((app) => app.name === '🎵 音乐盒'), 'the capital-S category is not "software"');
      assert.equal(await box.inputValue(), '');
      await box.press('m');
      const found = software.filter((app) => `${app.name} ${app.description ?? ''} ${app.developer ?? ''}`.toLowerCase().includes('m'));
      assert.ok(found.length > 0 && found.length < software.length, `${found.length} of the software have an "m"`);
      await page.waitForFunction((count) => document.querySelectorAll('[data-testid="app-card"]:not([hidden])').length === count, found.length);
      assert.deepEqual(await names(page), found.map((app) => app.name));
      assert.equal(await box.inputValue(), 'm');
      await page.locator('[data-sidebar] [data-selected]').nth(2).click();
      await page.locator('main h2', { hasText: '所有工具' }).waitFor();
      assert.deepEqual(await names(page), catalogue.filter((app) => app.category === 'tooldown').map((app) => app.name));
    });
  });

  it("opens an app's page, picks a build and goes back", async () => {
    await withCatalogue({}, async (page, { origin }) => {
      // Loaded while the catalogue is shown or not, the first visit shows its waiting text.
      const waited = await watchForText(page, '加载应用详情...');
      await card(page, '矢量绘图').locator('.app-description').click();
      await waited();
      const detail = page.getByTestId('app-detail');
      await detail.waitFor();
      assert.equal(await page.locator('main h2').first().textContent(), '描述');
      assert.equal(await detail.getByTestId('detail-price').textContent(), '¥9.9');
      assert.equal(await detail.getByText('软件', { exact: true }).count(), 1);
      assert.equal(await detail.getByText('版本 3.0').count(), 1);
      await page.waitForFunction(() => document.querySelector('[data-testid="screenshot-frame"] img')?.complete);
      assert.equal(await detail.getByTestId('screenshot-frame').locator('img').getAttribute('src'), `${origin}/screenshots/vector-draw.svg`);

      // Chromium here names Linux in its agent: that tab, and its first offered build.
      assert.equal(await detail.getByRole('button', { pressed: true }).textContent(), 'Linux');
      const tiles = detail.getByTestId('architecture-tile');
      assert.deepEqual(await tiles.evaluateAll((all) => all.map((t) => t.dataset.architecture)), ['arm64_deb', 'x64_deb', 'x64_rpm', 'riscv64']);
      assert.equal(await tiles.first().textContent(), 'DEB 包 (ARM64)（不适配）暂不支持此架构');
      assert.equal(await tiles.nth(3).textContent(), 'riscv648 KBvector-draw-3.0-riscv64.tar.gz');
      assert.equal(await detail.getByTestId('variant-details').textContent(), '文件名:vector-draw_3.0_amd64.deb文件大小:12 KB平台:Linux (DEB 包 (x64))');
      assert.equal(await detail.getByText('glibc 2.31 或更高版本').count(), 1);
      await detail.getByRole('button', { name: 'Windows' }).click();
      assert.equal(await detail.getByTestId('variant-details').textContent(), '文件名:vector-draw-setup-3.0-x64.exe文件大小:24 KB平台:Windows (x64 (64位))');
      await tiles.nth(2).click();
      assert.match(await detail.getByTestId('variant-details').textContent(), /arm64\.exe/);

      await detail.getByText('返回列表').click();
      await page.locator('[data-route="apps"]').waitFor();
      assert.equal(await page.locator('main h2').textContent(), '所有应用');

      // The second visit shows the page at once; a missing icon and screenshot have their fallbacks.
      await card(page, '截图丢失示例').locator('.app-description').click();
      await detail.waitFor();
      assert.equal(await detail.getByText('应用截图').count(), 1);
      await page.waitForFunction(() => !document.querySelector('[data-testid="screenshot-frame"] img'));
      assert.equal(await detail.getByText(/版本/).count(), 0);
      assert.equal(await detail.getByText('未知开发者').count(), 1);
      assert.equal(await detail.getByTestId('plain-download').textContent(), '下载');
      await detail.getByText('返回列表').click();
      await card(page, 'Markdown 速查表').locator('.app-name').click();
      await page.waitForFunction(() => document.querySelector('[data-testid="detail-icon"]')?.src.startsWith('data:image/svg+xml'));
      assert.equal(await detail.getByText('暂无介绍').count(), 1);
      assert.equal(await detail.getByText('其他').count(), 1);
      assert.deepEqual(pageErrors(page), []);
    });
  });

  it('loads again when another window of the page changes the sources', async () => {
    const extra = 'http://127.0.0.1:9/extra.json';
    const sources = { [extra]: JSON.stringify([{ id: 'pixel-paint', name: '重复的像素画板' }, { id: 'extra', name: '新增的应用' }]) };
    await withCatalogue({ sources }, async (page, { catalogue, prepare, server }) => {
      await page.getByTestId('app-grid').waitFor();
      const other = await openPage(browser.context, { baseUrl: server.url, before: prepare });
      await other.goto(server.url);
      await other.evaluate((url) => {
        localStorage.setItem('appSources', JSON.stringify([{ id: 1, name: '额外', url, enabled: true, isLocalBlob: false, blobSourceId: null }]));
      }, extra);
      await card(page, '新增的应用').waitFor();
      const shown = await names(page);
      // The source's copy of an id the default catalogue has is dropped, and so are the default
      // catalogue's own repeats now.
      assert.equal(shown.filter((name) => name.includes('像素画板')).length, 1);
      const ids = new Set(catalogue.map((app) => String(app.id)));
      assert.equal(shown.length, ids.size + 1);
      await other.close();
    });
  });
});

describe('moving between pages', () => {
  const answers = {
    'plugin:os|locale': 'zh-CN',
    get_download_directory: '/home/user/quorin',
    'plugin:event|listen': 1,
    'plugin:event|unlisten': null,
    get_download_tasks: [],
  };

  it('opens every page at its top, wherever the page before it was scrolled to', async () => {
    await withCatalogue({ answers }, async (page) => {
      const content = page.locator('main');
      // Scrolls the content halfway and answers how far it went.
      const scrollHalfway = () =>
        content.evaluate((main) => {
          main.scrollTop = (main.scrollHeight - main.clientHeight) / 2;
          return main.scrollTop;
        });
      // Where the content stands, and how far it could go: 0 means little when nothing can scroll.
      const position = () => content.evaluate((main) => ({ top: main.scrollTop, room: main.scrollHeight - main.clientHeight }));
      const sidebar = page.locator('[data-sidebar] [data-selected]');
      const opens = async (what) => {
        const { top, room } = await position();
        assert.ok(room > 100, `${what} is taller than the window (${room})`);
        assert.equal(top, 0, `${what} starts at its top`);
      };

      await page.getByTestId('app-grid').waitFor();
      await sidebar.last().click();
      await page.getByTestId('settings-page').waitFor();
      assert.ok((await scrollHalfway()) > 50);
      await sidebar.first().click();
      await page.locator('[data-route="apps"]').waitFor();
      await opens('the catalogue after the settings page');

      assert.ok((await scrollHalfway()) > 50);
      await page.locator('button[title="下载管理"]').click();
      await page.getByTestId('download-manager').waitFor();
      await page.locator('button[title="下载管理"]').click();
      await page.locator('[data-route="apps"]').waitFor();
      await opens('the catalogue after the download manager');

      await card(page, '矢量绘图').locator('.app-name').click();
      await page.getByTestId('app-detail').waitFor();
      await opens("an app's page opened from the catalogue");
      assert.ok((await scrollHalfway()) > 50);
      await page.getByText('返回列表').click();
      await page.locator('[data-route="apps"]').waitFor();
      await opens("the catalogue after an app's page");
      assert.deepEqual(await unexpectedBridgeCalls(page), []);
    });
  });
});

// Whether every part of `selector` is where the pointer reaches it: nothing clips or covers it.
const wholeOnScreen = (page, selector) =>
  page.evaluate((wanted) => {
    const parts = [...document.querySelectorAll(wanted)];
    return parts.length > 0 && parts.every((part) => {
      const box = part.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return hit !== null && part.contains(hit);
    });
  }, selector);

describe("a build's menu on the app's page", () => {
  const downloading = (key) => ({
    downloadStates: JSON.stringify({
      [key]: { status: 'downloading', progress: 40, speed: '1.0 MB/s', taskId: 'download_1', totalSize: 12288 },
    }),
  });
  const progress = {
    get_download_progress: {
      id: 'download_1', url: 'http://127.0.0.1:9/a.deb', file_name: 'a.deb', file_path: '/tmp/a.deb', total_size: 12288,
      downloaded_size: 4915, status: 'Downloading', progress: 40, speed: '1.0 MB/s', created_at: 1, copy_count: 0,
      is_copy: false, original_id: null,
    },
  };
  const parts = '[data-testid="variant-dropdown"] > div > div, [data-testid="variant-dropdown"] button';

  async function openMenu(page, name) {
    await card(page, name).locator('.app-name').click();
    await page.getByTestId('app-detail').waitFor();
    await page.locator('main').evaluate((main) => (main.scrollTop = main.scrollHeight));
    await page.getByTestId('variant-download').click({ button: 'right' });
    await page.getByTestId('variant-dropdown').waitFor();
    const box = (testId) => page.getByTestId(testId).evaluate((el) => el.getBoundingClientRect().toJSON());
    return { button: await box('variant-download'), menu: await box('variant-dropdown') };
  }

  it('opens whole under the button where there is room, and above it where there is none', async () => {
    await withCatalogue({ stored: downloading('go-board_macos_universal'), answers: progress }, async (page) => {
      // A short page in a tall window: room below the button.
      await page.setViewportSize({ width: 1280, height: 1200 });
      const { button, menu } = await openMenu(page, '围棋棋盘');
      assert.ok(menu.top > button.bottom, JSON.stringify({ button, menu }));
      assert.equal(await page.getByTestId('variant-dropdown').textContent(), '状态: 下载中进度: 40%速度: 1.0 MB/s大小: 12.0 KB暂停取消');
      assert.ok(await wholeOnScreen(page, parts), 'every line and button of the menu can be reached');
    });
    await withCatalogue({ stored: downloading('vector-draw_linux_x64_deb'), answers: { ...progress, pause_download: null } }, async (page) => {
      // The page scrolled to its end: the button sits near the bottom of the window.
      const { button, menu } = await openMenu(page, '矢量绘图');
      assert.ok(menu.bottom < button.top, JSON.stringify({ button, menu }));
      assert.ok(await wholeOnScreen(page, parts), 'every line and button of the menu can be reached');
      await page.getByTestId('variant-dropdown').getByRole('button', { name: '暂停' }).click();
      await page.waitForFunction(() => window.__bridgeCalls.some((call) => call.cmd === 'pause_download'));
    });
  });
});

describe('a hostile catalogue', () => {
  it('shows what it can as text and keeps the page working', async () => {
    const catalogue = await readFile(join(here, 'fixtures', 'hostileCatalogue.json'), 'utf8');
    const stored = {
      appSources: JSON.stringify([
        'not a source',
        { id: 1, name: 'local', url: 'blob:x', enabled: true, isLocalBlob: true, blobSourceId: 5 },
      ]),
      blobSources: '[{"id": 5, "data": [',
    };
    await withCatalogue({ catalogue, stored }, async (page) => {
      await page.getByTestId('app-grid').waitFor();
      const shown = await names(page);
      // Nine objects; with a user source enabled, repeats go, and the text "1" repeats the number 1.
      assert.equal(shown.length, 8, JSON.stringify(shown));
      assert.ok(shown.includes('number one') && !shown.includes('text one'));
      assert.ok(shown.includes('<img src=x onerror="window.hacked=1">粗体'));
      assert.ok(shown.includes('12345'));
      assert.equal(await page.locator('[data-testid="app-grid"] img[src="x"]').count(), 0);
      assert.equal(await page.locator('[data-testid="app-grid"] script').count(), 0);

      for (const name of ['', '原型键', '脚本地址', '12345']) {
        await card(page, name).first().locator('.app-card-header').click();
        await page.getByTestId('app-detail').waitFor();
        await page.getByText('返回列表').click();
        await page.locator('[data-route="apps"]').waitFor();
      }
      await card(page, '脚本地址').locator('.app-name').click();
      assert.equal(await page.getByTestId('not-supported').count(), 1);
      assert.equal(await page.getByTestId('variant-download').isDisabled(), true);
      await page.getByText('返回列表').click();

      assert.equal(await page.evaluate(() => window.hacked), undefined);
      assert.equal(await page.evaluate(() => ({}).polluted), undefined);
      assert.equal(await page.getByTestId('error-screen').count(), 0);
      assert.equal(await page.getByTestId('catalog-error').count(), 0);
      assert.equal(await page.getByPlaceholder('搜索应用...').count(), 1);
      await page.locator('[data-sidebar] [data-selected]').nth(2).click();
      await page.getByTestId('empty-state').waitFor();
      assert.deepEqual(page.consoleErrors.filter((text) => text.includes('Uncaught') || text.includes('React')), []);
    });
  });
});

describe('records past the bounds of a record', () => {
  // The bounds the README names: 65,536 characters of text in a field, 1,048,576 of a picture
  // address, 1,000 platforms and builds under `downloads`.
  const TEXT = 65536;
  const PICTURE = 1048576;
  const ENTRIES = 1000;
  const ICON_START = `data:image/svg+xml,${encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8" fill="#5e60ce"/><!--')}`;
  const ICON_END = encodeURIComponent('--></svg>');
  const icon = (length) => ICON_START + 'x'.repeat(length - ICON_START.length - ICON_END.length) + ICON_END;
  // One platform of `entries - 1` builds.
  const builds = (entries) => ({
    windows: Object.fromEntries(
      Array.from({ length: entries - 1 }, (_, b) => [`b${b}`, { url: `http://127.0.0.1:9/${b}.exe`, filename: `${b}.exe`, size: '1 MB' }]),
    ),
  });
  const app = (id, name, fields) => ({ id, name, description: '普通的介绍', price: 0, downloadUrl: 'http://127.0.0.1:9/a.exe', ...fields });

  it('shows a record at each bound whole, and drops and reports one past it', async () => {
    const catalogue = JSON.stringify([
      app('text-past', '文字超限', { description: 'x'.repeat(TEXT + 1) }),
      app('text-at', '文字在上限', { description: 'x'.repeat(TEXT) }),
      app('picture-past', '图片超限', { icon: icon(PICTURE + 1) }),
      app('picture-at', '图片在上限', { icon: icon(PICTURE) }),
      app('builds-past', '版本超限', { downloads: builds(ENTRIES + 1) }),
      app('builds-at', '版本在上限', { downloads: builds(ENTRIES) }),
    ]);
    await withCatalogue({ catalogue }, async (page) => {
      await page.getByTestId('app-grid').waitFor();
      assert.deepEqual(await names(page), ['文字在上限', '图片在上限', '版本在上限']);
      assert.ok(
        page.consoleWarnings.some((text) => text.startsWith('忽略了 默认软件源 中 3 个超出记录上限的应用记录')),
        JSON.stringify(page.consoleWarnings),
      );
      // A card shows what fits it of the description (the app's page shows it whole).
      assert.equal(await card(page, '文字在上限').locator('.app-description').textContent(), `${'x'.repeat(300)}...`);
      const shownIcon = card(page, '图片在上限').locator('img');
      assert.equal(await shownIcon.evaluate((img) => img.getAttribute('src').length), PICTURE);
      await page.waitForFunction((img) => img.complete && img.naturalWidth > 0, await shownIcon.elementHandle());
      await card(page, '文字在上限').locator('.app-name').click();
      assert.equal(await page.getByTestId('app-detail').locator('p').first().evaluate((el) => el.textContent.length), TEXT);
      await page.getByRole('button', { name: '返回列表' }).click();

      await card(page, '版本在上限').locator('.app-name').click();
      await page.getByTestId('app-detail').waitFor();
      assert.equal(await page.getByTestId('architecture-tile').count(), ENTRIES - 1);
      assert.deepEqual(pageErrors(page), []);
    });
  });
});

describe('a catalogue merged from many sources', () => {
  const many = (label, count) =>
    JSON.stringify(
      Array.from({ length: count }, (_, i) => ({ id: `${label}-${i}`, name: `${label}-${i}`, description: '普通的介绍', price: 0, downloadUrl: 'http://127.0.0.1:9/a.exe' })),
    );
  const address = (label) => `http://127.0.0.1:9/${label}.json`;
  const LABELS = ['s1', 's2', 's3'];
  const appSources = JSON.stringify(
    LABELS.map((label, index) => ({ id: index + 1, name: `源 ${label}`, url: address(label), enabled: true, isLocalBlob: false, blobSourceId: null })),
  );

  for (const [language, notice, sourceNotice] of [
    ['zh-CN', '目录已满，未显示的应用: 5,000 (目录最多显示的应用: 15,000) 排在后面的软件源先被略去；停用或删除一些软件源，就能显示它们。', '此软件源未显示的应用: 5,000'],
    [
      'en-US',
      'The catalogue is full; apps left out: 5,000 (Most apps the catalogue shows: 15,000) The sources further down are left out first; disable or delete some sources to show them.',
      'Apps of this source left out: 5,000',
    ],
  ]) {
    it(`fills its bound in the order of the sources and says in the source manager what it left out (${language})`, async () => {
      const sources = Object.fromEntries(LABELS.map((label) => [address(label), many(label, 5000)]));
      await withCatalogue({ catalogue: many('d', 5000), sources, stored: { appSources }, languages: [language] }, async (page) => {
        await page.getByTestId('app-grid').waitFor();
        await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length >= 15000);
        const shown = await names(page);
        assert.equal(shown.length, 15000);
        assert.deepEqual([shown[0], shown[5000], shown[14999]], ['d-0', 's1-0', 's2-4999']);
        await page.getByTestId('open-source-manager').click();
        await page.getByTestId('source-manager').waitFor();
        assert.equal(await page.getByTestId('apps-left-out').textContent(), notice);
        const cards = page.getByTestId('source-card');
        assert.deepEqual(
          await cards.evaluateAll((all) => all.map((card) => card.querySelector('[data-testid="source-apps-left-out"]')?.textContent ?? null)),
          [null, null, sourceNotice],
        );
      });
    });
  }

  it('sets aside the cards far from the window, draws them as they come near and finds them all', async () => {
    await withCatalogue({ catalogue: many('d', 2000) }, async (page) => {
      await page.getByTestId('app-grid').waitFor();
      // A card set aside is in the document, with no box of its own.
      const drawn = (name) =>
        page.evaluate((name) => {
          const card = [...document.querySelectorAll('[data-testid="app-card"]')].find((item) => item.querySelector('.app-name').textContent === name);
          return card.getClientRects().length > 0;
        }, name);
      // The chunks after the first come in a task at a time.
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length === 2000);
      assert.deepEqual([await drawn('d-0'), await drawn('d-1999')], [true, false]);
      await page.locator('main').evaluate((main) => main.scrollTo(0, main.scrollHeight));
      await page.waitForFunction(() => document.querySelector('main').scrollTop > 0);
      await card(page, 'd-1999').waitFor();
      assert.deepEqual([await drawn('d-0'), await drawn('d-1999')], [false, true]);
      // A search shows what it finds wherever it stands, and so does giving it up.
      await page.getByPlaceholder('搜索应用...').fill('d-0');
      await card(page, 'd-0').waitFor();
      await page.getByPlaceholder('搜索应用...').fill('');
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]:not([hidden])').length === 2000);
      await page.locator('main').evaluate((main) => main.scrollTo(0, 0));
      await card(page, 'd-0').waitFor();
    });
  });

  // Each app's icon is an address of its own, so the addresses the core was asked to check say
  // which tiles were.
  const withIcons = (count) =>
    JSON.stringify(
      Array.from({ length: count }, (_, i) => ({
        id: `d-${i}`,
        name: `d-${i}`,
        description: '普通的介绍',
        price: 0,
        downloadUrl: 'http://127.0.0.1:9/a.exe',
        icon: `data:image/svg+xml,${encodeURIComponent(`<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" data-n="${i}"/>`)}`,
      })),
    );
  const askedIcons = (page) =>
    page.evaluate(() => [...new Set(window.__bridgeCalls.filter((call) => call.cmd === 'vet_picture').map((call) => /data-n%3D%22(\d+)/.exec(call.args.url)[1]))]);
  for (const { layout, search, item, name } of [
    { layout: 'grid', item: 'app-card', name: '.app-name' },
    { layout: 'list', item: 'app-row', name: '.app-list-name' },
    { layout: 'grid', search: 'd-1', item: 'app-card', name: '.app-name' },
  ]) {
    it(`checks only the icons near the window, and those it is scrolled to (${layout}${search ? ', searched' : ''})`, async () => {
      await withCatalogue({ catalogue: withIcons(2000), stored: { viewMode: layout } }, async (page) => {
        await page.getByTestId(`app-${layout}`).waitFor();
        await page.waitForFunction((item) => document.querySelectorAll(`[data-testid="${item}"]`).length === 2000, item);
        if (search) {
          await page.getByPlaceholder('搜索应用...').fill(search);
          const found = Array.from({ length: 2000 }, (_, i) => `d-${i}`).filter((name) => name.includes(search)).length;
          await page.waitForFunction((found) => document.querySelectorAll('[data-testid="app-card"]:not([hidden])').length === found, found);
        }
        const shown = await names(page, `[data-testid="${item}"]:not([hidden]) ${name}`);
        const number = (index) => shown.at(index).slice('d-'.length);
        const iconShown = (index) => page.locator(`[data-testid="${item}"]:not([hidden])`).nth(index).locator('img').waitFor({ timeout: 5000 });
        await iconShown(0);
        let asked = await askedIcons(page);
        assert.ok(asked.length < 200, `${asked.length} icons checked at the top`);
        assert.ok(asked.includes(number(0)) && !asked.includes(number(-1)));
        await page.locator('main').evaluate((main) => main.scrollTo(0, main.scrollHeight));
        await iconShown(shown.length - 1);
        asked = await askedIcons(page);
        assert.ok(asked.length < 400, `${asked.length} icons checked at the top and the end`);
        // One in the first chunk, whose cards are drawn, many windows below the top.
        assert.ok(asked.includes(number(-1)) && !asked.includes(number(200)));
      });
    });
  }

  it('asks the core again for a checked icon that fails to load, once', async () => {
    // The core's store may have dropped a picture it checked long before its card is scrolled to.
    let flakyLoads = 0;
    const routes = (page) =>
      page.route('**/icons/pixel-paint.svg', (route) => (flakyLoads++ === 0 ? route.fulfill({ status: 404, body: '' }) : route.fallback()));
    await withCatalogue({ routes }, async (page, { origin }) => {
      await page.getByTestId('app-grid').waitFor();
      const asks = (icon) => page.evaluate((url) => window.__bridgeCalls.filter((call) => call.cmd === 'vet_picture' && call.args.url === url).length, `${origin}/icons/${icon}`);
      for (const [app, icon, shows] of [
        ['像素画板', 'pixel-paint.svg', 'picture'],
        ['Markdown 速查表', 'missing-icon.svg', 'letter'],
      ]) {
        const tile = card(page, app).getByTestId('icon-tile');
        if (shows === 'picture') await page.waitForFunction((element) => element.querySelector('img')?.naturalWidth > 0, await tile.elementHandle(), { timeout: 5000 });
        else await tile.locator('.icon-letter').waitFor({ timeout: 5000 });
        assert.equal(await asks(icon), 2, app);
      }
      assert.equal(flakyLoads, 2);
    });
  });

  it('keeps drawn the chunk that holds the focus, wherever it is scrolled to', async () => {
    await withCatalogue({ catalogue: many('d', 2000) }, async (page) => {
      await page.getByTestId('app-grid').waitFor();
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length === 2000);
      await card(page, 'd-0').getByTestId('download-button').focus();
      await page.locator('main').evaluate((main) => main.scrollTo(0, main.scrollHeight));
      await card(page, 'd-1999').waitFor();
      assert.equal(await page.evaluate(() => document.activeElement.closest('[data-testid="app-card"]')?.querySelector('.app-name').textContent), 'd-0');
    });
  });

  it('keeps drawn the chunk that holds the open dropdown, wherever it is scrolled to', async () => {
    const stored = { downloadStates: JSON.stringify({ 'd-0': { status: 'downloading', progress: 40, speed: '1.0 MB/s', taskId: 'download_1', totalSize: 0 } }) };
    const answers = {
      get_download_progress: {
        id: 'download_1', url: 'http://127.0.0.1:9/a.exe', file_name: 'a.exe', file_path: '/tmp/a.exe', total_size: 0,
        downloaded_size: 0, status: 'Downloading', progress: 40, speed: '1.0 MB/s', created_at: 1, copy_count: 0,
        is_copy: false, original_id: null,
      },
    };
    await withCatalogue({ catalogue: many('d', 2000), stored, answers }, async (page) => {
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length === 2000);
      // The plain download button of a downloading app opens its dropdown, on its card too; a
      // script's press on "返回列表" is no mouse press, which would close it.
      await card(page, 'd-0').locator('.app-name').click();
      await page.getByTestId('plain-download').click();
      await page.evaluate(() => [...document.querySelectorAll('button')].find((button) => button.textContent.includes('返回列表')).click());
      await page.locator('[data-route="apps"]').waitFor();
      // Whether the first card's dropdown is there, and has a box to be seen in.
      const dropdownDrawn = () =>
        page.evaluate(() => document.querySelector('[data-testid="app-card"] .download-dropdown')?.getClientRects().length > 0);
      await card(page, 'd-0').locator('.download-dropdown').waitFor();
      await page.locator('main').evaluate((main) => main.scrollTo(0, main.scrollHeight));
      await card(page, 'd-1999').waitFor();
      assert.equal(await dropdownDrawn(), true, 'the dropdown is drawn');
    });
  });

  it('keeps every card in place through a load of the catalogue again', async () => {
    const extra = 'http://127.0.0.1:9/extra.json';
    const sources = { [extra]: JSON.stringify([{ id: 'extra', name: '新增的应用' }]) };
    await withCatalogue({ catalogue: many('d', 2000), sources }, async (page, { prepare, server }) => {
      await page.getByTestId('app-grid').waitFor();
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length === 2000);
      const marked = () => page.locator('[data-testid="app-card"]').evaluateAll((cards) => cards.filter((card) => card.__drawnFirst).length);
      await page.locator('[data-testid="app-card"]').evaluateAll((cards) => cards.forEach((card) => (card.__drawnFirst = true)));
      // Another window of the page adds a source: the catalogue loads again, one app longer.
      const other = await openPage(browser.context, { baseUrl: server.url, before: prepare });
      await other.goto(server.url);
      await other.evaluate((url) => {
        localStorage.setItem('appSources', JSON.stringify([{ id: 1, name: '额外', url, enabled: true, isLocalBlob: false, blobSourceId: null }]));
      }, extra);
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length === 2001);
      assert.equal(await marked(), 2000);
      await other.close();
    });
  });

  it('never hides again a card that a search shows and the next search shows too', async () => {
    await withCatalogue({ catalogue: many('d', 2000) }, async (page) => {
      await page.getByTestId('app-grid').waitFor();
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]').length === 2000);
      const shownCount = () => page.locator('[data-testid="app-card"]:not([hidden])').count();
      // 1,111 cards, past those that show in the first frame.
      await page.getByPlaceholder('搜索应用...').fill('d-1');
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]:not([hidden])').length === 1111);
      await page.evaluate(() => {
        window.hiddenAgain = 0;
        const count = (records) => (window.hiddenAgain += records.filter((record) => record.target.hidden).length);
        const options = { attributes: true, attributeFilter: ['hidden'], subtree: true };
        new MutationObserver(count).observe(document.querySelector('[data-testid="app-grid"]'), options);
      });
      await page.getByPlaceholder('搜索应用...').fill('D-1');
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(() => window.hiddenAgain), 0);
      assert.equal(await shownCount(), 1111);
    });
  });

  it('keeps its cards through a category, a search, an app page and the settings page', async () => {
    await withCatalogue({}, async (page, { catalogue }) => {
      await page.getByTestId('app-grid').waitFor();
      // Every card element of the first drawing carries a mark the page never sets.
      const marked = () => page.locator('[data-testid="app-card"]').evaluateAll((cards) => cards.filter((card) => card.__drawnFirst).length);
      await page.locator('[data-testid="app-card"]').evaluateAll((cards) => cards.forEach((card) => (card.__drawnFirst = true)));
      await page.getByPlaceholder('搜索应用...').fill('PDF');
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="app-card"]:not([hidden])').length === 1);
      await page.getByPlaceholder('搜索应用...').fill('');
      const sidebar = page.locator('[data-sidebar] [data-selected]');
      await sidebar.nth(1).click();
      await page.locator('main h2', { hasText: '所有软件' }).waitFor();
      await sidebar.nth(0).click();
      await page.locator('main h2', { hasText: '所有应用' }).waitFor();
      assert.equal((await names(page)).length, catalogue.length);
      await card(page, '矢量绘图').locator('.app-name').click();
      await page.getByTestId('app-detail').waitFor();
      await page.getByText('返回列表').click();
      await page.locator('[data-route="apps"]').waitFor();
      assert.equal(await marked(), catalogue.length);
      await sidebar.last().click();
      await page.locator('[data-route="settings"]').waitFor();
      await sidebar.nth(0).click();
      await page.locator('[data-route="apps"]').waitFor();
      assert.equal(await marked(), catalogue.length);
      assert.equal((await names(page)).length, catalogue.length);
    });
  });
});
