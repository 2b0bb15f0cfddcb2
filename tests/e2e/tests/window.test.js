// The window "main" with the embedded page, and how the program ends.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { dialogParts, launchAccessible } from '../support/accessibility.js';
import { Program, buildDir, sleep, waitFor } from '../support/program.js';

describe('the window', () => {
  let program;
  before(async () => {
    program = await Program.launch();
    await program.pageLoaded();
  });
  after(() => program.quit());

  it('shows the embedded page under its title, 1280 x 720 logical pixels', async () => {
    const driver = program.driver;
    assert.equal(await driver.getTitle(), '澜岳应用下载助手');
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
    const size = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    assert.deepEqual(size, [1280, 720]);
    assert.equal((await program.windowIds('澜岳应用下载助手', { onlyVisible: true })).length, 1);
    // The web view's own picture: the display's root window does not show composited pages.
    writeFileSync(join(buildDir, 'screenshot.png'), await driver.takeScreenshot(), 'base64');
  });

  it('is served from the program: every path of the origin yields a document', async () => {
    const pages = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const bundle = document.querySelector('script[type=module]').getAttribute('src');
      const get = (path) => fetch(path).then(async (r) => ({
        status: r.status, type: r.headers.get('content-type'), text: await r.text() }));
      Promise.all(['/', '/index.html', '/no/such/page', '/INDEX.HTML', bundle, bundle + '/']
        .map(get)).then(done, (e) => done(String(e)));`);
    const [root, index, unknown, upper, script, slashed] = pages;
    assert.equal(index.status, 200);
    assert.match(index.type, /^text\/html/);
    assert.match(index.text, /<div id="root">/);
    for (const entry of [root, unknown, upper]) assert.equal(entry.text, index.text);
    assert.match(script.type, /^text\/javascript/);
    assert.ok(script.text.length > 0);
    assert.notEqual(script.text, index.text);
    assert.equal(slashed.text, script.text);
  });

  it('stays open when the close request is answered "取消" or dismissed', async () => {
    await program.requestClose();
    await program.answerDialog('退出确认', ['Tab', 'Return']); // the focus moves to "取消"
    await program.requestClose();
    await program.answerDialog('退出确认', ['Escape']);
    await sleep(500);
    assert.equal(await program.driver.getTitle(), '澜岳应用下载助手');
    assert.deepEqual(await program.windowIds('退出确认'), []);
    assert.equal(program.exitCode(), null);
  });

  it('ends with exit code 0 when the close request is answered "确定"', async () => {
    await program.requestClose();
    await program.answerDialog('退出确认', ['Return']); // "确定" has the focus
    assert.equal(await program.waitForExit(), 0);
  });
});

describe('two close requests in a row', () => {
  let program;
  let close;
  before(async () => {
    // The accessibility bridge on, so that the boxes' parts can be read from outside.
    ({ program, close } = await launchAccessible());
  });
  after(() => close());

  async function twoBoxes() {
    await program.requestClose();
    await program.requestClose();
    return program.shownWindows('退出确认', 2);
  }

  it('open two boxes, each with the warning sign; "取消" in both leaves the window', async () => {
    const boxes = await twoBoxes();
    assert.equal(boxes.length, 2);
    const parts = await waitFor(
      async () => {
        const all = await dialogParts(program);
        return all.filter((part) => part.kind === 'button').length === 4 && all;
      },
      { what: 'the parts of both boxes' },
    );
    const of = (kind) => parts.filter((part) => part.kind === kind).map(({ name, size }) => (size ? `${name} ${size}` : name));
    assert.deepEqual(of('text'), ['确定要退出澜岳应用下载助手吗？', '确定要退出澜岳应用下载助手吗？']);
    assert.deepEqual(of('button'), ['确定', '取消', '确定', '取消']);
    assert.equal(of('icon').length, 2, JSON.stringify(parts));
    for (const icon of parts.filter((part) => part.kind === 'icon')) assert.equal(icon.size, '48x48');

    for (const box of boxes) await program.pressKeys(box, ['Tab', 'Return']); // "取消"
    await waitFor(async () => (await program.windowIds('退出确认')).length === 0, { what: 'both boxes to close' });
    await sleep(500);
    assert.equal(program.exitCode(), null);
    assert.equal(await program.driver.getTitle(), '澜岳应用下载助手');
  });

  it('end the program with exit code 0 on "确定" in the second box', async () => {
    const [, second] = await twoBoxes();
    await program.pressKeys(second, ['Return']); // "确定" has the focus
    assert.equal(await program.waitForExit(), 0);
  });
});

describe('the command quit_app', () => {
  it('ends the program with exit code 0', async () => {
    const program = await Program.launch();
    try {
      await program.invoke('quit_app').catch(() => {}); // the answer may not arrive
      assert.equal(await program.waitForExit(), 0);
    } finally {
      await program.quit();
    }
  });
});
