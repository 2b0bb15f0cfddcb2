// The built page in Debian's chromium against a double of the core's bridge.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, unexpectedBridgeCalls } from './support/browser.mjs';
import { startStaticServer } from './support/staticServer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const DIST = join(here, '..', 'dist');

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

/**
 * Runs `body` with a page served from a server of its own: each test has an origin of its own,
 * so no stored state leaks between tests.
 */
async function withPage(options, body) {
  server = await startStaticServer(DIST);
  const page = await openPage(browser.context, { baseUrl: server.url, ...options });
  try {
    await body(page);
  } finally {
    await page.close();
    await server.close();
  }
}

const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);
const rootVariable = (page, name) =>
  page.evaluate((n) => document.documentElement.style.getPropertyValue(n), name);
const title = (page) => page.locator('main h2');
const sidebarWidth = (page) => page.locator('[data-sidebar="true"]').evaluate((el) => el.getBoundingClientRect().width);

async function start(page) {
  await page.goto(server.url);
  await page.getByTestId('empty-state').waitFor();
}

const sidebarItem = (page, label) => page.locator('[data-sidebar] [data-selected]', { hasText: label });

// What the settings page reads from the core when it opens.
const SETTINGS_ANSWERS = { 'plugin:os|locale': 'zh-CN', get_download_directory: '/home/user/quorin' };

async function openSettings(page, label) {
  await sidebarItem(page, label).click();
  await page.getByTestId('settings-page').waitFor();
}

describe('start-up', () => {
  it('starts in the browser language with sidebar, header and an empty catalogue', async () => {
    await withPage({ languages: ['zh-CN', 'zh'] }, async (page) => {
      await start(page);
      assert.equal(await page.title(), '澜岳应用下载助手');
      assert.equal(await title(page).textContent(), '所有应用');
      assert.equal(await page.getByPlaceholder('搜索应用...').count(), 1);
      assert.equal(await page.locator('button[title="下载管理"]').count(), 1);
      assert.equal(await page.getByRole('button', { name: '添加软件源' }).count(), 1);
      assert.equal(await stored(page, 'language'), 'zh-CN');
      assert.equal(await stored(page, 'sidebarCollapsed'), 'true');
      assert.equal(await stored(page, 'viewMode'), 'grid');
      assert.equal(await stored(page, 'backgroundImage'), '');
      assert.equal(await stored(page, 'theme'), null);
      assert.equal(await rootVariable(page, '--app-bg-color'), '#f5f5f7');
      assert.equal(await sidebarWidth(page), 60);
      assert.deepEqual(page.consoleErrors, []);
      assert.deepEqual(await unexpectedBridgeCalls(page), []);
    });
  });

  it('falls back to defaults for damaged stored values instead of failing', async () => {
    const damage = (page) =>
      page.addInitScript(() => {
        if (sessionStorage.getItem('damaged')) return;
        sessionStorage.setItem('damaged', '1');
        localStorage.setItem('sidebarCollapsed', '{oops');
        localStorage.setItem('searchHistory', '{"not":"a list"}');
        localStorage.setItem('backgroundOpacity', 'abc');
        localStorage.setItem('theme', 'purple');
        localStorage.setItem('downloadStates', '[1,2');
        localStorage.setItem('quillpost_messages', 'nope');
      });
    await withPage({ languages: ['en-US'], before: damage }, async (page) => {
      await start(page);
      assert.equal(await title(page).textContent(), 'All Apps');
      assert.equal(await sidebarWidth(page), 60);
      assert.equal(await page.locator('[data-app-container]').evaluate((el) => el.style.getPropertyValue('--app-bg-opacity')), '0.8');
      await page.getByPlaceholder('搜索应用...').focus();
      assert.equal(await page.getByTestId('search-list').count(), 0);
      await page.evaluate(() => window.showInfo('ok'));
      assert.equal(JSON.parse(await stored(page, 'quillpost_messages')).length, 1);
    });
  });

  it('goes on when local storage refuses every write, reporting it once', async () => {
    const fill = (page) =>
      page.addInitScript(() => {
        Storage.prototype.setItem = function refuse() {
          throw new DOMException('full', 'QuotaExceededError');
        };
      });
    await withPage({ languages: ['zh-CN'], answers: SETTINGS_ANSWERS, before: fill }, async (page) => {
      const warnings = [];
      page.on('console', (m) => m.type() === 'warning' && m.text().includes('本地存储写入失败') && warnings.push(m.text()));
      await start(page);
      await openSettings(page, '设置');
      await page.getByTestId('theme-dark').click();
      await page.waitForFunction(() => document.documentElement.style.getPropertyValue('--app-bg-color') === '#1d1d1f');
      await page.getByTestId('language-select').selectOption('en-US');
      await title(page).filter({ hasText: 'Settings' }).waitFor();
      await page.evaluate(() => window.showError('磁盘已满'));
      await page.getByTestId('toast').waitFor();
      assert.equal(warnings.length, 1);
    });
  });
});

describe('language', () => {
  it('switches every translated text at once and keeps the choice across a reload', async () => {
    await withPage({ languages: ['en-US'], answers: SETTINGS_ANSWERS }, async (page) => {
      await start(page);
      assert.equal(await title(page).textContent(), 'All Apps');
      assert.equal(await page.getByTitle('Expand menu').count(), 1);
      await openSettings(page, 'Settings');
      assert.equal(await title(page).textContent(), 'Settings');
      await page.getByTestId('language-select').selectOption('zh-CN');
      assert.equal(await title(page).textContent(), '设置');
      assert.equal(await page.getByTitle('展开菜单').count(), 1);
      assert.equal(await stored(page, 'language'), 'zh-CN');
      await page.reload();
      await page.getByTestId('empty-state').waitFor();
      assert.equal(await title(page).textContent(), '所有应用');
    });
  });
});

describe('appearance', () => {
  it('applies theme, background and opacity as root variables and restores them', async () => {
    await withPage({ languages: ['zh-CN'], answers: SETTINGS_ANSWERS }, async (page) => {
      await start(page);
      await openSettings(page, '设置');
      await page.getByTestId('theme-dark').click();
      await page.waitForFunction(() => localStorage.getItem('theme') === 'dark');
      assert.equal(await rootVariable(page, '--app-bg-color'), '#1d1d1f');
      assert.equal(await rootVariable(page, '--app-text-color'), '#f5f5f7');
      await page.getByTestId('background-bg1').click();
      await page.waitForFunction(() => (localStorage.getItem('backgroundImage') ?? '').startsWith('data:image/svg+xml'));
      const container = page.locator('[data-app-container]');
      assert.match(await container.evaluate((el) => el.style.backgroundImage), /^url\("data:image\/svg\+xml/);
      await page.getByTestId('opacity-slider').fill('0.3');
      await page.waitForFunction(() => localStorage.getItem('backgroundOpacity') === '0.3');
      const veil = () => container.evaluate((el) => getComputedStyle(el, '::before').backgroundColor);
      await page.waitForFunction(
        () => getComputedStyle(document.querySelector('[data-app-container]'), '::before').backgroundColor === 'rgba(29, 29, 31, 0.3)',
      );
      assert.equal(await rootVariable(page, '--app-bg-opacity'), '0.3');

      await page.reload();
      await page.getByTestId('empty-state').waitFor();
      assert.equal(await rootVariable(page, '--app-bg-color'), '#1d1d1f');
      assert.equal(await rootVariable(page, '--app-bg-opacity'), '0.3');
      assert.match(await container.evaluate((el) => el.style.backgroundImage), /^url\("data:image\/svg\+xml/);
      assert.equal(await veil(), 'rgba(29, 29, 31, 0.3)');
      assert.deepEqual(page.consoleErrors, []);
    });
  });

  it('remembers a collapsed or expanded sidebar', async () => {
    await withPage({ languages: ['zh-CN'] }, async (page) => {
      await start(page);
      assert.equal(await sidebarWidth(page), 60);
      await page.getByTitle('展开菜单').click();
      await page.waitForFunction(() => document.querySelector('[data-sidebar]').getBoundingClientRect().width === 200);
      assert.equal(await stored(page, 'sidebarCollapsed'), 'false');
      await page.reload();
      await page.getByTestId('empty-state').waitFor();
      assert.equal(await sidebarWidth(page), 200);
      assert.equal(await page.getByTitle('收起菜单').count(), 1);
    });
  });
});

describe('toasts', () => {
  it('shows toasts that count down and leave, recording repeated ones once', async () => {
    await withPage({ languages: ['en-US'], before: (page) => page.clock.install() }, async (page) => {
      await start(page);
      await page.clock.pauseAt(new Date(Date.now() + 1000));
      await page.evaluate(() => {
        window.showError('网络错误');
        window.showError('网络错误');
      });
      const toasts = page.getByTestId('toast');
      assert.equal(await toasts.count(), 2);
      assert.equal(await toasts.first().getByText('错误', { exact: true }).count(), 1);
      const barWidth = () =>
        toasts.first().getByTestId('toast-bar').evaluate((el) => parseFloat(el.style.width));
      assert.equal(await barWidth(), 100);
      await page.clock.runFor(2500);
      const half = await barWidth();
      assert.ok(Math.abs(half - 50) < 1e-6, `bar at ${half}%`);
      await page.clock.runFor(2500 + 300 + 100);
      assert.equal(await toasts.count(), 0);
      const messages = JSON.parse(await stored(page, 'quillpost_messages'));
      assert.equal(messages.length, 1);
      assert.equal(messages[0].title, '操作失败');
    });
  });

  it('keeps a toast without countdown until it is closed', async () => {
    await withPage({ languages: ['en-US'], before: (page) => page.clock.install() }, async (page) => {
      await start(page);
      await page.clock.pauseAt(new Date(Date.now() + 1000));
      await page.evaluate(() => window.showSuccess('保存完成', undefined, { autoClose: false }));
      const toast = page.getByTestId('toast');
      assert.equal(await toast.getByText('成功', { exact: true }).count(), 1);
      assert.equal(await toast.getByTestId('toast-bar').count(), 0);
      await page.clock.runFor(20_000);
      assert.equal(await toast.count(), 1);
      await toast.getByRole('button', { name: '关闭' }).click();
      await page.clock.runFor(350);
      assert.equal(await toast.count(), 0);
    });
  });
});

describe('error screen', () => {
  it('replaces the page on a render failure and renders it afresh on "重试" without a reload', async () => {
    // Setting the theme colours fails until the test lets it succeed.
    const breakTheme = (page) =>
      page.addInitScript(() => {
        window.__breakTheme = true;
        const setProperty = CSSStyleDeclaration.prototype.setProperty;
        CSSStyleDeclaration.prototype.setProperty = function guarded(name, ...rest) {
          if (window.__breakTheme && name === '--app-bg-color') throw new Error('<b>theme</b> broke');
          return setProperty.call(this, name, ...rest);
        };
      });
    await withPage({ languages: ['zh-CN'], before: breakTheme }, async (page) => {
      await page.goto(server.url);
      const screen = page.getByTestId('error-screen');
      await screen.waitFor();
      assert.equal(await screen.getByRole('heading').textContent(), '应用程序错误');
      assert.equal(await screen.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(245, 245, 247)');
      await page.evaluate(() => {
        window.__breakTheme = false;
        window.__sameDocument = true;
      });
      await screen.getByRole('button', { name: '重试' }).click();
      await page.getByTestId('empty-state').waitFor();
      assert.equal(await page.evaluate(() => window.__sameDocument), true);
      assert.equal(await title(page).textContent(), '所有应用');
    });
  });
});

describe('WebKitGTK compatibility fixes', () => {
  const WEBKITGTK = 'Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
  const asWebKitGtk = (page) =>
    page.addInitScript((agent) => Object.defineProperty(navigator, 'userAgent', { get: () => agent }), WEBKITGTK);

  it('keep focus, turning icons and the toast layer intact', async () => {
    await withPage({ languages: ['zh-CN'], before: asWebKitGtk }, async (page) => {
      await start(page);
      assert.equal(await page.locator('[data-sidebar]').getAttribute('data-webkit'), 'true');
      const box = page.getByPlaceholder('搜索应用...');
      await box.click();
      await box.pressSequentially('ab');
      await page.setViewportSize({ width: 1100, height: 700 });
      await page.waitForTimeout(400);
      assert.equal(await box.evaluate((el) => document.activeElement === el), true);
      assert.equal(await box.inputValue(), 'ab');
      const chevron = page.locator('[data-sidebar] button svg');
      assert.notEqual(await chevron.evaluate((el) => getComputedStyle(el).transform), 'none');
      await page.evaluate(() => window.showInfo('层级'));
      const stack = page.getByTestId('toast-stack');
      assert.equal(await stack.evaluate((el) => getComputedStyle(el).zIndex), '10000');
      const placed = await stack.boundingBox();
      assert.equal(placed.y, 20);
      assert.equal(Math.round(placed.x + placed.width), 1100 - 20);
    });
  });
});
