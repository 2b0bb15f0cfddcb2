// The page's frame in the real program: it starts in the window, keeps the chosen language across
// a restart, and a confirmation the page awaits is answered in the native box.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { By } from 'selenium-webdriver';

import { Program, newHome, waitFor } from '../support/program.js';

async function pageShown(program) {
  await program.pageLoaded();
  await waitFor(() => program.driver.executeScript("return !!document.querySelector('[data-testid=\"empty-state\"]')"), {
    what: 'the empty catalogue view',
  });
}

const heading = (program) => program.driver.executeScript("return document.querySelector('main h2').textContent");

async function withProgram(options, body) {
  const program = await Program.launch(options);
  try {
    await pageShown(program);
    await body(program);
  } finally {
    await program.quit();
  }
}

describe('the page frame in the program', () => {
  it('starts in the window with sidebar, header and content', async () => {
    await withProgram({}, async (program) => {
      const frame = await program.driver.executeScript(`return {
        sidebar: document.querySelectorAll('[data-sidebar="true"] [data-selected]').length,
        webKit: document.querySelector('[data-sidebar]').dataset.webkit,
        search: !!document.querySelector('input[placeholder="搜索应用..."]'),
        buttons: [...document.querySelectorAll('header button[title]')].map((b) => b.title),
        errorScreen: !!document.querySelector('[data-testid="error-screen"]'),
        background: document.documentElement.style.getPropertyValue('--app-bg-color'),
        language: localStorage.getItem('language'),
      }`);
      const { language, ...shown } = frame;
      assert.deepEqual(shown, {
        sidebar: 4,
        webKit: 'true',
        search: true,
        buttons: ['下载管理', '消息中心'],
        errorScreen: false,
        background: '#f5f5f7',
      });
      // The translator stored the web view's language before the first render.
      assert.ok(language, 'a language is stored');
    });
  });

  it('keeps the chosen language across a restart', async () => {
    const home = newHome();
    await withProgram({ home }, async (program) => {
      // The settings item is the last of the sidebar; the language choice is on its page.
      await program.driver.executeScript("[...document.querySelectorAll('[data-sidebar] [data-selected]')].pop().click()");
      await waitFor(() => program.driver.executeScript("return !!document.querySelector('[data-testid=\"language-select\"]')"), {
        what: 'the settings page',
      });
      await program.driver.findElement(By.css('[data-testid="language-select"] option[value="en-US"]')).click();
      await waitFor(async () => (await heading(program)) === 'Settings', { what: 'the English heading' });
    });
    await withProgram({ home }, async (program) => {
      assert.equal(await heading(program), 'All Apps');
      assert.equal(await program.driver.executeScript("return localStorage.getItem('language')"), 'en-US');
    });
  });

  // The C locale, the default of many servers and containers, gives the web view the language
  // "C", which has no table: the page must start in a language its box offers.
  it('starts a C-locale user in English, and the language box switches at once both ways', async () => {
    const cLocale = { LANG: 'C.UTF-8', LC_ALL: '', LC_CTYPE: '', LC_MESSAGES: '', LANGUAGE: '' };
    await withProgram({ env: cLocale }, async (program) => {
      assert.equal(await program.driver.executeScript('return navigator.language'), 'C', "the web view's language");
      await program.driver.executeScript("[...document.querySelectorAll('[data-sidebar] [data-selected]')].pop().click()");
      await waitFor(() => program.driver.executeScript("return !!document.querySelector('[data-testid=\"language-select\"]')"), {
        what: 'the settings page',
      });
      const shown = () =>
        program.driver.executeScript(`return {
          box: document.querySelector('[data-testid="language-select"]').value,
          heading: document.querySelector('main h2').textContent,
          stored: localStorage.getItem('language'),
        }`);
      assert.deepEqual(await shown(), { box: 'en-US', heading: 'Settings', stored: 'en-US' });

      const choose = (value) =>
        program.driver.findElement(By.css(`[data-testid="language-select"] option[value="${value}"]`)).click();
      await choose('zh-CN');
      await waitFor(async () => (await heading(program)) === '设置', { timeout: 3000, what: 'the Chinese heading' });
      assert.deepEqual(await shown(), { box: 'zh-CN', heading: '设置', stored: 'zh-CN' });
      await choose('en-US');
      await waitFor(async () => (await heading(program)) === 'Settings', { timeout: 3000, what: 'the English heading' });
      assert.deepEqual(await shown(), { box: 'en-US', heading: 'Settings', stored: 'en-US' });
    });
  });

  it('hands the answer of the native confirmation box to the page that awaits it', async () => {
    await withProgram({}, async (program) => {
      const asked = program.driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        Promise.resolve(window.confirm('确定要删除此软件源吗？')).then((answer) => done(answer), (error) => done('rejected: ' + error));`);
      await program.answerDialog('澜岳应用中心', ['Return']);
      assert.equal(await asked, true);
    });
  });
});
