// The catalogue in the real program, served by the sample catalogue server: it shows, a search
// narrows it, a category filters it, an app's page opens and returns, and a chosen build's
// download reaches the core.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { By } from 'selenium-webdriver';

import { chooseBuild } from '../support/downloads.js';
import { Program, waitFor } from '../support/program.js';
import { startSampleServer } from '../support/sampleServer.js';

describe('the catalogue from the sample server', () => {
  let sample;
  let program;
  let catalogue;
  const script = (text, ...args) => program.driver.executeScript(text, ...args);
  const cardNames = () =>
    script("return [...document.querySelectorAll('[data-testid=\"app-card\"]:not([hidden]) .app-name')].map((e) => e.textContent)");
  const heading = () => script("return document.querySelector('main h2').textContent");

  before(async () => {
    sample = await startSampleServer();
    catalogue = await (await fetch(`${sample.origin}/store/app.json`)).json();
    program = await Program.launch({ updateServer: sample.origin });
    await program.pageLoaded();
  });
  after(async () => {
    await program?.quit();
    sample?.stop();
  });

  it('shows every app of the default catalogue, repeats included', async () => {
    assert.equal(await script('return window.__QUORIN_UPDATE_SERVER__'), sample.origin);
    const names = await waitFor(async () => {
      const shown = await cardNames();
      return shown.length > 0 && shown;
    }, { what: 'the catalogue cards' });
    assert.deepEqual(names, catalogue.map((app) => app.name));
    // The sample's SVG icons, checked and drawn by the core, come from the program's own origin.
    const icons = await waitFor(async () => {
      const shown = await script(`return [...document.querySelectorAll('[data-testid="app-card"]')].slice(0, 2)
        .map((card) => card.querySelector('img')?.getAttribute('src'))`);
      return shown.every(Boolean) && shown;
    }, { what: 'the first two icons' });
    for (const icon of icons) assert.match(icon, /^app:\/\/localhost\/pictures\/[0-9a-f]{64}$/);
    assert.notEqual(icons[0], icons[1]);
  });

  it('narrows the list as the user types, and a category filters it', async () => {
    const search = await program.driver.findElement(By.css('input[placeholder="搜索应用..."]'));
    await search.sendKeys('PDF');
    await waitFor(async () => (await cardNames()).join() === 'PDF 合并', { what: 'the search result' });

    // The second sidebar item is the software category; the search term goes with the change.
    await script("document.querySelectorAll('[data-sidebar] [data-selected]')[1].click()");
    const software = catalogue.filter((app) => app.category === 'software').map((app) => app.name);
    await waitFor(async () => (await cardNames()).join() === software.join(), { what: 'the software category' });
    assert.ok(software.length > 3);
    assert.ok(['所有软件', 'All Software'].includes(await heading()));
  });

  it("opens an app's page and returns to the list", async () => {
    await script(`[...document.querySelectorAll('[data-testid="app-card"]')]
      .find((card) => card.querySelector('.app-name').textContent === '矢量绘图').click()`);
    await waitFor(() => script("return !!document.querySelector('[data-testid=\"app-detail\"]')"), { what: 'the app page' });
    const page = await script(`const detail = document.querySelector('[data-testid="app-detail"]');
      return { title: document.querySelector('main h2').textContent, name: detail.querySelector('h2').textContent,
               price: detail.querySelector('[data-testid="detail-price"]').textContent,
               tabs: [...detail.querySelectorAll('[aria-pressed]')].map((tab) => tab.textContent) }`);
    assert.ok(['描述', 'Description'].includes(page.title), page.title);
    delete page.title;
    assert.deepEqual(page, { name: '矢量绘图', price: '¥9.9', tabs: ['Windows', 'macOS', 'Linux'] });

    await script("[...document.querySelectorAll('button')].find((b) => b.textContent === '返回列表').click()");
    // The cards stay drawn under the app's page: back is where that page has gone.
    await waitFor(
      async () => !(await script("return !!document.querySelector('[data-testid=\"app-detail\"]')")) && (await cardNames()).includes('矢量绘图'),
      { what: 'the list again' },
    );
    assert.ok(['所有软件', 'All Software'].includes(await heading()));
  });

  it("downloads a chosen build's own file", async () => {
    await chooseBuild(program, '矢量绘图', 'Windows', 'x86');
    await script("document.querySelector('[data-testid=\"variant-download\"]').click()");
    const url = `${sample.origin}/files/vector-draw-setup-3.0-x86.exe`;
    const task = await waitFor(async () => {
      const tasks = (await program.invoke('get_download_tasks')).ok ?? [];
      return tasks.find((t) => t.url === url);
    }, { what: 'the build in the core\'s tasks' });
    assert.equal(task.file_name, 'vector-draw-setup-3.0-x86.exe');
  });
});
