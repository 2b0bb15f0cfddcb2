// The source manager in Debian's chromium against the bridge double, with catalogue documents
// served by address.
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, unexpectedBridgeCalls, watchForText } from './support/browser.mjs';
import { catalogueFetchScript } from './support/catalogueFetchDouble.mjs';
import { startStaticServer } from './support/staticServer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const DIST = join(here, '..', 'dist');
const IMPORTS = join(here, '..', '..', 'tests', 'fixtures', 'catalogue', 'imports');
const SCREENSHOTS = join(here, '..', '..', 'build', 'screenshots');

const CATALOGUE = 'http://127.0.0.1:9/store/apps.json';
const RAW_FILE = 'https://raw.githubusercontent.com/owner/repo/main/apps.json';
const ICON = "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'%3E%3Crect width='8' height='8'/%3E%3C/svg%3E";

const app = (id, extra = {}) => ({
  id,
  name: `Sample ${id}`,
  description: 'A sample app',
  price: 0,
  downloadUrl: `http://127.0.0.1:9/files/${id}.exe`,
  category: 'software',
  icon: ICON,
  ...extra,
});

let browser;
before(async () => {
  browser = await launchBrowser();
  await mkdir(SCREENSHOTS, { recursive: true });
});
after(() => browser.close());

/**
 * Runs `body` with the manager shown, on a server of its own (an origin of its own, so nothing
 * stored leaks between tests). `stored` is written into local storage before the page starts.
 */
async function withManager({ bodies = {}, stored = {}, languages = ['zh-CN'] } = {}, body) {
  const server = await startStaticServer(DIST);
  const prepare = async (page) => {
    await page.addInitScript(catalogueFetchScript(bodies));
    await page.addInitScript((entries) => {
      if (sessionStorage.getItem('prepared')) return;
      sessionStorage.setItem('prepared', '1');
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, stored);
  };
  const page = await openPage(browser.context, { baseUrl: server.url, languages, before: prepare });
  try {
    await page.goto(server.url);
    // The plain entry beside the catalogue's title, there whatever the catalogue holds.
    await page.getByTestId('open-source-manager').click();
    await page.getByTestId('source-manager').waitFor();
    await body(page, server);
    assert.deepEqual(await unexpectedBridgeCalls(page), []);
  } finally {
    await page.close();
    await server.close();
  }
}

const storedJson = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), key);
const cards = (page) => page.getByTestId('source-card');
const cardTexts = (page) =>
  cards(page).evaluateAll((list) =>
    list.map((card) => ['source-name', 'source-address-line'].map((id) => card.querySelector(`[data-testid="${id}"]`).textContent)),
  );
const errorLine = (page) => page.getByTestId('source-error');

async function addAddress(page, address) {
  await page.locator('#source-address').fill(address);
  await page.getByRole('button', { name: '请添加软件源' }).click();
}

describe('adding a source by address', () => {
  it('stores a catalogue that needs no change by its address and one that needs changes as a local snapshot', async () => {
    const bodies = {
      [CATALOGUE]: JSON.stringify([app('a'), app('b')]),
      'http://127.0.0.1:9/other/list.json': JSON.stringify([app('c', { category: '' }), app('d', { icon: 'http://127.0.0.1:9/gone.png' })]),
    };
    await withManager({ bodies }, async (page) => {
      assert.equal(await page.getByText('没有可用的软件源，请添加一个软件源。').count(), 1);
      let shown = await Promise.all(['连接成功！', '验证完成！'].map((text) => watchForText(page, text)));
      await addAddress(page, CATALOGUE);
      await Promise.all(shown.map((wait) => wait()));
      assert.equal(await page.locator('#source-address').inputValue(), '');
      // The bar and the status go after a while, so the next address can be added.
      await page.getByTestId('source-progress').waitFor({ state: 'detached' });
      await page.getByTestId('source-status').waitFor({ state: 'detached' });

      shown = await Promise.all(['连接成功！', '处理完成！'].map((text) => watchForText(page, text)));
      await addAddress(page, 'http://127.0.0.1:9/other/list.json');
      await Promise.all(shown.map((wait) => wait()));
      assert.deepEqual(await cardTexts(page), [
        ['127.0.0.1/apps', `📄 ${CATALOGUE}`],
        ['127.0.0.1/list(本地)', '📄 http://127.0.0.1:9/other/list.json'],
      ]);

      const [live, snapshot] = await storedJson(page, 'appSources');
      assert.deepEqual([live.url, live.isLocalBlob, live.blobSourceId], [CATALOGUE, false, null]);
      assert.equal(snapshot.isLocalBlob, true);
      const [blob] = await storedJson(page, 'blobSources');
      assert.equal(blob.id, snapshot.blobSourceId);
      assert.equal(blob.url, 'http://127.0.0.1:9/other/list.json');
      // The missing category is filled in and the icon that did not load is replaced by a drawn one.
      assert.deepEqual(blob.data.map((a) => a.category), ['software', 'software']);
      assert.equal(blob.data[0].icon, ICON);
      assert.match(blob.data[1].icon, /^data:image\/svg\+xml,/);
    });
  });

  it('stores a GitHub link by the raw file it was checked at', async () => {
    await withManager({ bodies: { [RAW_FILE]: JSON.stringify([app('a')]) } }, async (page) => {
      const connected = await watchForText(page, '连接成功！');
      await addAddress(page, 'https://github.com/owner/repo/blob/main/apps.json');
      await connected();
      const [source] = await storedJson(page, 'appSources');
      assert.deepEqual(
        [source.name, source.url, source.originalUrl, source.isGithubConverted],
        ['owner/repo', RAW_FILE, 'https://github.com/owner/repo/blob/main/apps.json', true],
      );
    });
  });

  it('shows why an address was refused and keeps it in the field', async () => {
    await withManager({ bodies: { [CATALOGUE]: '[]' } }, async (page) => {
      await page.locator('#source-address').fill('   ');
      await page.getByRole('button', { name: '请添加软件源' }).click();
      assert.equal(await errorLine(page).textContent(), '输入软件源URL');

      await addAddress(page, CATALOGUE);
      await errorLine(page).filter({ hasText: '验证失败: 软件源为空' }).waitFor();
      assert.equal(await page.getByTestId('source-status').textContent(), '连接失败');
      assert.equal(await page.getByTestId('source-progress').count(), 0);

      const missing = 'http://127.0.0.1:9/missing.json';
      await addAddress(page, missing);
      await errorLine(page).filter({ hasText: '验证失败: 连接失败: HTTP错误: 404 Not Found' }).waitFor({ timeout: 10000 });
      assert.equal(await page.locator('#source-address').inputValue(), missing);
      assert.equal((await page.evaluate(() => window.__fetchedUrls)).filter((u) => u === missing).length, 3);
      await page.screenshot({ path: join(SCREENSHOTS, 'source-manager-error.png') });

      // The web view refuses a text that is not an absolute address before anything is checked.
      await page.locator('#source-address').fill('not an address');
      await page.getByRole('button', { name: '请添加软件源' }).click();
      assert.equal(await page.locator('#source-address').evaluate((field) => field.validity.typeMismatch), true);
      assert.equal(await page.evaluate(() => window.__fetchedUrls.includes('not an address')), false);
      assert.equal(await storedJson(page, 'appSources'), null);
    });
  });
});

describe('importing files', () => {
  it('opens the chooser on a click and reports the files that were left out', async () => {
    await withManager({}, async (page) => {
      const chooser = page.waitForEvent('filechooser');
      await page.getByTestId('source-drop-zone').click();
      await (await chooser).setFiles(['tools.json', 'broken.json', 'not-a-list.json'].map((name) => join(IMPORTS, name)));
      await cards(page).first().waitFor();
      assert.deepEqual(await cardTexts(page), [['上传的源: tools(本地)', '📄 local:tools.json']]);
      assert.equal(
        await errorLine(page).textContent(),
        '部分软件源添加成功: broken.json (解析JSON文件失败); not-a-list.json (JSON结构无效)',
      );
      const [blob] = await storedJson(page, 'blobSources');
      assert.deepEqual(blob.data.map((a) => [a.id, a.category]), [['chart-editor', 'software'], ['buoy-monitor', 'tooldown']]);
      assert.match(blob.data[0].icon, /^data:image\/svg\+xml,/);
      assert.equal(blob.data[1].icon, 'https://img.example/placeholder-buoy.png');

      // A name whose extension is in capitals is not taken.
      await page.getByTestId('source-file-input').setInputFiles(join(IMPORTS, 'SHOUTING.JSON'));
      await errorLine(page).filter({ hasText: 'JSON结构无效' }).waitFor();
      assert.equal(await cards(page).count(), 1);
    });
  });

  it('takes files dropped on the drop zone, in the page language of the moment', async () => {
    const tools = await readFile(join(IMPORTS, 'tools.json'), 'utf8');
    await withManager({ languages: ['en-US'] }, async (page) => {
      const zone = page.getByTestId('source-drop-zone');
      const files = await page.evaluateHandle((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], 'tools.json', { type: 'application/json' }));
        transfer.items.add(new File([text], 'copy.json', { type: 'application/json' }));
        return transfer;
      }, tools);
      await zone.dispatchEvent('dragover', { dataTransfer: files });
      assert.equal(await zone.evaluate((el) => el.classList.contains('dragover')), true);
      await zone.dispatchEvent('drop', { dataTransfer: files });
      await cards(page).nth(1).waitFor();
      assert.equal(await zone.evaluate((el) => el.classList.contains('dragover')), false);
      assert.deepEqual(await cardTexts(page), [
        ['Uploaded source: tools(local)', '📄 local:tools.json'],
        ['Uploaded source: copy(local)', '📄 local:copy.json'],
      ]);
      assert.equal(await errorLine(page).count(), 0);
      await page.screenshot({ path: join(SCREENSHOTS, 'source-manager-en-US.png') });
    });
  });
});

describe('enabling, disabling and deleting', () => {
  const sources = [
    { id: 1, name: '本地目录', url: 'local:tools.json', enabled: true, isLocalBlob: true, blobSourceId: 10 },
    { id: 2, name: '127.0.0.1/apps', url: CATALOGUE, originalUrl: null, enabled: true, isLocalBlob: false, blobSourceId: null },
  ];
  const blobs = [{ id: 10, url: 'local:tools.json', data: [app('x')], createdAt: '2025-01-01T00:00:00.000Z', fileName: 'tools.json' }];
  const stored = { appSources: JSON.stringify(sources), blobSources: JSON.stringify(blobs) };

  it('flips a source at once and deletes it with its stored apps only when confirmed', async () => {
    await withManager({ stored }, async (page) => {
      const first = cards(page).first();
      await first.getByRole('button', { name: '禁用' }).click();
      await first.getByRole('button', { name: '启用' }).waitFor();
      assert.deepEqual((await storedJson(page, 'appSources')).map((s) => s.enabled), [false, true]);
      assert.equal((await storedJson(page, 'blobSources')).length, 1);

      const asked = [];
      page.once('dialog', (dialog) => {
        asked.push(dialog.message());
        return dialog.dismiss();
      });
      await first.getByRole('button', { name: '删除' }).click();
      await page.waitForTimeout(200);
      assert.deepEqual(asked, ['确定要删除此软件源吗？']);
      assert.equal(await cards(page).count(), 2);

      page.once('dialog', (dialog) => dialog.accept());
      await first.getByRole('button', { name: '删除' }).click();
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="source-card"]').length === 1);
      assert.deepEqual((await storedJson(page, 'appSources')).map((s) => s.id), [2]);
      assert.deepEqual(await storedJson(page, 'blobSources'), []);
      await page.screenshot({ path: join(SCREENSHOTS, 'source-manager-zh-CN.png') });
    });
  });

  it('shows what a damaged store still holds instead of failing, and goes on from there', async () => {
    const damaged = { appSources: JSON.stringify([sources[1], 'garbage', { id: 'x' }]), blobSources: '{oops' };
    await withManager({ stored: damaged, bodies: { 'http://127.0.0.1:9/new.json': JSON.stringify([app('n')]) } }, async (page) => {
      assert.equal(await page.getByTestId('error-screen').count(), 0);
      assert.deepEqual(await cardTexts(page), [['127.0.0.1/apps', `📄 ${CATALOGUE}`]]);
      const connected = await watchForText(page, '连接成功！');
      await addAddress(page, 'http://127.0.0.1:9/new.json');
      await connected();
      assert.deepEqual((await storedJson(page, 'appSources')).map((s) => s.url), [CATALOGUE, 'http://127.0.0.1:9/new.json']);
    });
  });
});
