// The settings page, the message centre and the toast stack's faults, in the built page in
// Debian's chromium against the bridge double.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, unexpectedBridgeCalls } from './support/browser.mjs';
import { startStaticServer } from './support/staticServer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const DIST = join(here, '..', 'dist');
const SCREENSHOTS = join(here, '..', '..', 'build', 'screenshots');

const ANSWERS = {
  'plugin:os|locale': 'zh-CN',
  get_download_directory: '/home/user/quorin',
  'plugin:dialog|open': '/srv/下载 目录',
  set_download_directory: null,
};

let browser;
before(async () => {
  browser = await launchBrowser();
  await mkdir(SCREENSHOTS, { recursive: true });
});
after(() => browser.close());

/** A page of its own origin, started and, unless `open` is false, on the settings page. */
async function withSettings({ open = true, ...options }, body) {
  const server = await startStaticServer(DIST);
  const page = await openPage(browser.context, { baseUrl: server.url, answers: ANSWERS, ...options });
  try {
    await page.goto(server.url);
    await page.getByTestId('empty-state').waitFor();
    if (open) {
      await page.locator('[data-sidebar] [data-selected]').last().click();
      await page.getByTestId('settings-page').waitFor();
    }
    await body(page, server);
  } finally {
    await page.close();
    await server.close();
  }
}

const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);
const text = (page, testId) => page.getByTestId(testId).textContent();
const veil = (page) =>
  page.evaluate(() => getComputedStyle(document.querySelector('[data-app-container]'), '::before').backgroundColor);
const waitForVeil = (page, colour) =>
  page.waitForFunction(
    (expected) => getComputedStyle(document.querySelector('[data-app-container]'), '::before').backgroundColor === expected,
    colour,
  );
const bridgeCalls = (page, cmd) => page.evaluate((c) => window.__bridgeCalls.filter((call) => call.cmd === c), cmd);

// Answers a command with a rejection (the core's bare error text) instead of the double's answer.
const rejecting = (cmd, reason) => (page) =>
  page.addInitScript(
    ([command, text]) => {
      const bridge = window.__QUORIN_BRIDGE__;
      const invoke = bridge.invoke.bind(bridge);
      bridge.invoke = (name, args) => (name === command ? (window.__bridgeCalls.push({ cmd: name, args }), Promise.reject(text)) : invoke(name, args));
    },
    [cmd, reason],
  );

describe('settings page', () => {
  it('works every control in both themes and both languages', async () => {
    await withSettings({ languages: ['zh-CN'] }, async (page) => {
      const titles = () => page.locator('[data-testid="settings-page"] > section:visible h3').allTextContents();
      assert.deepEqual(await titles(), ['外观', '背景', '下载设置', '系统信息']);
      await page.getByTestId('download-directory').filter({ hasText: '/home/user/quorin' }).waitFor();
      const cards = ['platform', 'arch', 'version', 'osType', 'locale'].map((key) => text(page, `system-${key}`));
      assert.deepEqual(await Promise.all(cards), ['linux', 'x86_64', '12', 'Linux', 'zh-CN']);
      await page.screenshot({ path: join(SCREENSHOTS, 'settings-zh-CN-light.png'), fullPage: true });

      await page.getByTestId('theme-dark').click();
      await page.waitForFunction(() => localStorage.getItem('theme') === 'dark');
      const section = page.getByTestId('settings-appearance');
      assert.equal(await section.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(51, 51, 51)');
      assert.equal(await page.getByTestId('theme-dark').isChecked(), true);

      await page.getByTestId('language-select').selectOption('en-US');
      await page.locator('main h2', { hasText: 'Settings' }).waitFor();
      assert.deepEqual(await titles(), ['Appearance', 'Background', 'Download Settings', 'System Information']);
      assert.equal(await stored(page, 'language'), 'en-US');

      await page.getByTestId('view-list').click();
      assert.equal(await stored(page, 'viewMode'), 'list');
      assert.equal(await page.getByTestId('view-list').getAttribute('aria-pressed'), 'true');

      // The hidden checkbox is driven through its visible track.
      await page.locator('[data-testid="settings-download"] label').click();
      await page.getByText('Enabled', { exact: true }).waitFor();
      assert.equal(await stored(page, 'autoRunAfterDownload'), 'true');

      await page.getByTestId('refresh-system-info').click();
      await page.getByTestId('refresh-download-directory').click();
      await page.getByTestId('refresh-download-directory').filter({ hasText: 'Refresh Download Directory' }).waitFor();
      assert.equal((await bridgeCalls(page, 'plugin:os|locale')).length, 2);
      assert.equal((await bridgeCalls(page, 'get_download_directory')).length, 2);

      await page.getByTestId('choose-download-directory').click();
      await page.getByTestId('download-directory').filter({ hasText: '/srv/下载 目录' }).waitFor();
      assert.deepEqual(await bridgeCalls(page, 'set_download_directory'), [
        { cmd: 'set_download_directory', args: { path: '/srv/下载 目录' } },
      ]);
      await page.getByTestId('toast').filter({ hasText: '下载目录设置成功！' }).waitFor();
      await page.screenshot({ path: join(SCREENSHOTS, 'settings-en-US-dark.png'), fullPage: true });

      // Back on the page: the switch and the folder are read again, the choices kept.
      await page.locator('[data-sidebar] [data-selected]').first().click();
      await page.locator('[data-sidebar] [data-selected]').last().click();
      await page.getByTestId('settings-page').waitFor();
      assert.equal(await page.getByTestId('auto-run-switch').isChecked(), true);
      assert.deepEqual(page.consoleErrors, []);
      assert.deepEqual(await unexpectedBridgeCalls(page), []);
    });
  });

  it('reports a folder the core refuses and keeps the card', async () => {
    await withSettings({ languages: ['zh-CN'], before: rejecting('set_download_directory', '指定的路径不存在') }, async (page) => {
      await page.getByTestId('download-directory').filter({ hasText: '/home/user/quorin' }).waitFor();
      await page.getByTestId('choose-download-directory').click();
      await page.getByTestId('toast').filter({ hasText: '设置下载目录失败: 指定的路径不存在' }).waitFor();
      assert.equal(await text(page, 'download-directory'), '/home/user/quorin');
    });
  });

  it('shows the opacity on the veil while the slider moves, and commits it 100 ms after it rests', async () => {
    await withSettings({ languages: ['zh-CN'], before: (page) => page.clock.install() }, async (page) => {
      await page.getByTestId('background-bg1').click();
      await page.getByTestId('opacity-slider').waitFor();
      await waitForVeil(page, 'rgba(245, 245, 247, 0.8)');
      await page.clock.pauseAt(new Date(Date.now() + 1000));
      await page.getByTestId('opacity-slider').fill('0.3');
      await page.clock.runFor(20);
      // The veil's colour eases over 0.15 s of real time; the page's own timers stand still.
      await waitForVeil(page, 'rgba(245, 245, 247, 0.3)');
      assert.equal(await stored(page, 'backgroundOpacity'), null);
      assert.equal(await page.locator('.slider-percent').textContent(), '30%');
      await page.clock.runFor(100);
      await page.waitForFunction(() => localStorage.getItem('backgroundOpacity') === '0.3');
      await page.clock.resume();
      // The shell has taken the value: its layout box holds it as its own.
      await page.waitForFunction(() => localStorage.getItem('backgroundOpacity') === '0.3');
      await page.waitForFunction(
        () => document.querySelector('[data-app-container]').style.getPropertyValue('--app-bg-opacity') === '0.3',
      );
      assert.equal(await veil(page), 'rgba(245, 245, 247, 0.3)');
    });
  });

  it('stores a large upload as a JPEG of at most 1920 × 1080 and puts it in use', async () => {
    await withSettings({ languages: ['zh-CN'] }, async (page) => {
      // A 4000 × 3000 PNG with a transparent half, made in the page and handed to the file input.
      await page.evaluate(async () => {
        const canvas = document.createElement('canvas');
        canvas.width = 4000;
        canvas.height = 3000;
        const context = canvas.getContext('2d');
        for (const [index, colour] of ['#c0392b', '#27ae60', '#2980b9'].entries()) {
          context.fillStyle = colour;
          context.fillRect(index * 1400, 0, 1400, 1500);
        }
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        const files = new DataTransfer();
        files.items.add(new File([blob], 'large.png', { type: 'image/png' }));
        const input = document.querySelector('[data-testid="background-file"]');
        input.files = files.files;
        input.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await page.waitForFunction(() => (localStorage.getItem('customBackgroundImage') ?? '').startsWith('data:'));
      const custom = await stored(page, 'customBackgroundImage');
      assert.match(custom, /^data:image\/jpeg;base64,/);
      const picture = await page.evaluate(async (url) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return { width: image.width, height: image.height, transparentPart: [...context.getImageData(700, 900, 1, 1).data] };
      }, custom);
      assert.deepEqual([picture.width, picture.height], [1440, 1080]);
      // JPEG has no transparency: the empty half comes out black.
      assert.ok(picture.transparentPart.slice(0, 3).every((channel) => channel < 16), `${picture.transparentPart}`);
      // In use, and stored once: the background names the custom picture's key.
      await page.waitForFunction(() => localStorage.getItem('backgroundImage') === 'customBackgroundImage');
      assert.equal(
        await page.locator('[data-app-container]').evaluate((el) => el.style.backgroundImage),
        `url("${custom}")`,
      );
      assert.equal(await page.getByTestId('background-custom').getAttribute('aria-pressed'), 'true');
      assert.deepEqual(page.consoleErrors, []);
    });
  });

  it('takes a picture by address from the loopback server and refuses one that does not load', async () => {
    await withSettings({ languages: ['zh-CN'] }, async (page, server) => {
      const field = page.getByTestId('background-url');
      await field.fill(`${server.url}missing.png`);
      await page.getByRole('button', { name: '加载', exact: true }).click();
      await page.getByTestId('toast').filter({ hasText: '无法加载图片，请检查URL是否正确' }).waitFor();
      assert.equal(await field.inputValue(), `${server.url}missing.png`);
      await field.fill(`${server.url}vite.svg`);
      await page.getByRole('button', { name: '加载', exact: true }).click();
      await page.waitForFunction(() => localStorage.getItem('backgroundImage')?.endsWith('/vite.svg'));
      assert.equal(await field.inputValue(), '');
      assert.equal(await page.getByTestId('background-custom').textContent(), '+自定义图片');
      await page.getByRole('button', { name: '移除自定义背景' }).click();
      await page.waitForFunction(() => localStorage.getItem('backgroundImage') === '');
      assert.equal(await page.getByTestId('opacity-slider').count(), 0);
    });
  });

  it('on WebKitGTK shows its sections after a waiting frame, with working controls and lifts', async () => {
    const WEBKITGTK =
      'Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
    const asWebKitGtk = (page) =>
      page.addInitScript((agent) => Object.defineProperty(navigator, 'userAgent', { get: () => agent }), WEBKITGTK);
    await withSettings({ languages: ['zh-CN'], before: asWebKitGtk }, async (page) => {
      const container = page.getByTestId('settings-page');
      assert.match(await container.evaluate((el) => el.style.transform), /^translateZ\(0(px)?\)$/);
      await page.getByTestId('theme-dark').click();
      await page.waitForFunction(() => localStorage.getItem('theme') === 'dark');
      const section = page.getByTestId('settings-background');
      await section.hover();
      await page.waitForFunction(
        () => getComputedStyle(document.querySelector('[data-testid="settings-background"]')).transform !== 'none',
      );
      await page.getByTestId('language-select').selectOption('en-US');
      await page.locator('main h2', { hasText: 'Settings' }).waitFor();
      assert.deepEqual(page.consoleErrors, []);
    });
  });
});

describe('toasts that callers get wrong', () => {
  it('shows an error object, an object and a number as text, and the page stays', async () => {
    await withSettings({ open: false, languages: ['zh-CN'] }, async (page) => {
      await page.evaluate(() => {
        window.showError(new Error('磁盘已满'));
        window.showInfo({ code: 7 }, 404);
      });
      const toasts = page.getByTestId('toast');
      assert.deepEqual(await toasts.allTextContents(), ['✕错误✕磁盘已满', 'ℹ404✕{"code":7}']);
      assert.equal(await page.getByTestId('error-screen').count(), 0);
      await page.locator('button[title="消息中心"]').click();
      await page.getByTestId('message-center').waitFor();
      const titles = await page.getByTestId('message-card').evaluateAll((cards) => cards.map((card) => card.firstChild.textContent));
      assert.deepEqual(titles, ['404', '操作失败']);
      assert.deepEqual(page.consoleErrors, []);
    });
  });

  it('closes a toast of a negative, zero or endless duration after the default 5 s', async () => {
    await withSettings({ open: false, languages: ['zh-CN'], before: (page) => page.clock.install() }, async (page) => {
      await page.clock.pauseAt(new Date(Date.now() + 1000));
      await page.evaluate(() => {
        for (const duration of [-1, 0, Infinity, Number.NaN]) window.showInfo(`时长 ${duration}`, undefined, { duration });
      });
      const toasts = page.getByTestId('toast');
      assert.equal(await toasts.count(), 4);
      await page.clock.runFor(4900);
      assert.equal(await toasts.count(), 4);
      await page.clock.runFor(100 + 300 + 50);
      assert.equal(await toasts.count(), 0);
    });
  });
});

describe('message centre', () => {
  for (const theme of ['light', 'dark']) {
    it(`welcomes, marks read and clears (${theme})`, async () => {
      const prepare = (page) => page.addInitScript((look) => localStorage.setItem('theme', look), theme);
      await withSettings({ open: false, languages: ['zh-CN'], before: prepare }, async (page) => {
        await page.locator('button[title="消息中心"]').click();
        const cards = page.getByTestId('message-card');
        await cards.first().waitFor();
        assert.equal(await page.getByRole('heading', { name: /^消息中心/ }).textContent(), '消息中心 (1)');
        const surface = await cards.first().evaluate((card) => getComputedStyle(card).backgroundColor);
        assert.equal(surface, theme === 'dark' ? 'rgb(42, 42, 45)' : 'rgb(255, 255, 255)');
        await page.getByRole('button', { name: '了解更多' }).click();
        await page.getByTestId('toast').filter({ hasText: '正在打开帮助页面...' }).waitFor();
        assert.deepEqual(await cards.evaluateAll((list) => list.map((card) => card.dataset.read)), ['false', 'true']);
        await page.screenshot({ path: join(SCREENSHOTS, `messages-${theme}.png`) });
        await page.getByRole('button', { name: '全部标记为已读' }).click();
        assert.equal(await page.getByRole('heading', { name: /^消息中心/ }).textContent(), '消息中心 ');
        await page.getByRole('tab', { name: '未读 (0)' }).click();
        await page.getByText('没有未读消息').waitFor();
        await page.getByRole('button', { name: '清空消息' }).click();
        await page.getByRole('tab', { name: '全部 (0)' }).click();
        await page.getByText('您的消息中心是空的').waitFor();
        assert.equal(await stored(page, 'quillpost_messages'), '[]');
      });
    });
  }
});
