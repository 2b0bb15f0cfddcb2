// A right click, made as the user makes it (through XTEST), opens no browser menu over the page;
// the page's own secondary-click handling still runs, and a text field keeps a menu of its own.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { after, before, describe, it } from 'node:test';

import { chooseBuild, startSampleServer } from '../support/downloads.js';
import { Program, waitFor } from '../support/program.js';

const run = promisify(execFile);

describe('a right click', () => {
  let sample;
  let program;
  let mainWindow;
  const script = (text, ...args) => program.driver.executeScript(text, ...args);

  // The X windows shown on the screen: a menu is one more (GTK maps its menus as windows of
  // their own).
  async function shownWindows() {
    try {
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--maxdepth', '1', '--name', ''], {
        env: program.env,
      });
      return stdout.trim().split('\n').filter(Boolean).sort();
    } catch {
      return []; // nothing matches
    }
  }

  // A secondary click at the middle of the element `selector` names, through XTEST.
  async function rightClick(selector) {
    const { x, y } = await script(`const element = document.querySelector(arguments[0]);
      element.scrollIntoView({ block: 'center' });
      const box = element.getBoundingClientRect();
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`, selector);
    await run('xdotool', ['mousemove', '--window', mainWindow, `${x}`, `${y}`, 'click', '3'], { env: program.env });
  }

  // What the page heard of secondary clicks, through a listener of its own.
  const heard = () => script('return window.__e2eSecondary');

  // The web view hands its menu to the program before it handles any later message of the
  // page: once a call made after the click is answered, a menu would be on the screen.
  async function settled() {
    assert.ok((await program.invoke('greet', { name: 'menu' })).ok);
  }

  before(async () => {
    sample = await startSampleServer();
    program = await Program.launch({ updateServer: sample.origin });
    await program.pageLoaded();
    mainWindow = await program.windowId();
    await script(`window.__e2eSecondary = [];
      document.addEventListener('contextmenu', (event) => window.__e2eSecondary.push(event.target.tagName));`);
  });
  after(async () => {
    await program?.quit();
    sample?.stop();
  });

  it('on the page, a picture or a link opens no menu, and the page hears it', async () => {
    await waitFor(() => script("return !!document.querySelector('[data-testid=\"app-card\"] img')"), {
      what: 'the catalogue',
    });
    await script(`const link = document.createElement('a');
      link.href = '#somewhere';
      link.textContent = 'a link';
      link.id = 'e2e-link';
      document.querySelector('main').prepend(link);`);
    const before = await shownWindows();
    const places = ['main h2', '[data-testid="app-card"] img', '#e2e-link'];
    for (const [i, place] of places.entries()) {
      await rightClick(place);
      await waitFor(async () => (await heard()).length === i + 1, { what: `the page to hear the click on ${place}` });
      await settled();
      assert.deepEqual(await shownWindows(), before, place);
    }
    assert.deepEqual(await heard(), ['H2', 'IMG', 'A']);
    await script("document.getElementById('e2e-link').remove()");
  });

  it("on a build's button opens the build's own menu and no other", async () => {
    await chooseBuild(program, '矢量绘图', 'Windows', 'x86');
    // The screenshot moves the build's button down as it comes: the click waits for it.
    await waitFor(
      () => script(`const shot = document.querySelector('[data-testid="screenshot-frame"] img');
        return !!shot && shot.complete && shot.naturalWidth > 0`),
      { what: 'the screenshot' },
    );
    // The build's menu is there only while its download is not idle.
    await script("document.querySelector('[data-testid=\"variant-download\"]').click()");
    await waitFor(
      () => script("return document.querySelector('[data-testid=\"variant-download\"]').textContent !== '下载'"),
      { what: 'the download to leave idle' },
    );

    const before = await shownWindows();
    const dropdownShown = () => script("return !!document.querySelector('[data-testid=\"variant-dropdown\"]')");
    await rightClick('[data-testid="variant-download"]');
    await waitFor(dropdownShown, { what: "the build's menu" });
    await settled();
    assert.deepEqual(await shownWindows(), before);

    await rightClick('[data-testid="variant-download"]');
    await waitFor(async () => !(await dropdownShown()), { what: "the build's menu to close" });
    await settled();
    assert.deepEqual(await shownWindows(), before);
  });

  it('in a text field opens the field\'s own menu', async () => {
    const before = await shownWindows();
    await rightClick('input[placeholder="搜索应用..."]');
    const menu = await waitFor(async () => {
      const added = (await shownWindows()).filter((id) => !before.includes(id));
      return added.length > 0 && added;
    }, { what: 'the text field\'s menu' });
    assert.ok(menu.length > 0);
    await run('xdotool', ['key', 'Escape'], { env: program.env });
    await waitFor(async () => (await shownWindows()).join() === before.join(), { what: 'the menu to close' });
  });
});
