// The tray icon as a StatusNotifierItem: what a tray host reads of it, its pointer requests and
// its menu, and the desktop's list of items (the watcher) coming and going.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Program, newHome, sleep, waitFor } from '../support/program.js';
import { TrayBar, TrayItem, Watcher, pressKeys } from '../support/tray.js';

const title = '澜岳应用下载助手';
// Longer than GTK's default, so that a pair of requests 700 ms apart is a double click only
// when the program follows the desktop's setting.
const doubleClickMs = 1200;

function homeWithDoubleClickTime(ms) {
  const home = newHome();
  mkdirSync(join(home, '.config/gtk-3.0'));
  writeFileSync(join(home, '.config/gtk-3.0/settings.ini'),
    `[Settings]\ngtk-double-click-time=${ms}\n`);
  return home;
}

async function mapped(program) {
  return (await program.windowIds(title, { onlyVisible: true })).length > 0;
}

async function becomes(program, visible) {
  await waitFor(async () => (await mapped(program)) === visible, {
    what: `the window to ${visible ? 'show' : 'hide'}`,
  });
}

// After a run of clicks whose steps may pass through the other state: gives the program time
// to carry out all of them, then waits for the state they end in.
async function endsUp(program, visible) {
  await sleep(1500);
  await becomes(program, visible);
}

describe('with a watcher', () => {
  let watcher;
  let program;
  let item;
  before(async () => {
    watcher = await Watcher.start();
    program = await Program.launch({ home: homeWithDoubleClickTime(doubleClickMs) });
    item = await TrayItem.registered();
  });
  // A start that failed leaves some of these unset; the others must still stop, or the next
  // file would find their bus names taken.
  after(async () => {
    await program?.quit();
    await watcher?.stop();
  });

  it('describes itself to a tray host: title, tooltip, icon and the menu', async () => {
    assert.equal(await item.property('Id'), "(<'main'>,)");
    assert.equal(await item.property('Title'), `(<'${title}'>,)`);
    assert.equal(await item.property('Status'), "(<'Active'>,)");
    assert.equal(await item.property('ItemIsMenu'), '(<false>,)');
    // (icon name, icon pixels, title, text): the title alone.
    assert.equal(await item.property('ToolTip'), `(<('', @a(iiay) [], '${title}', '')>,)`);
    const [, width, height, bytes] = (await item.property('IconPixmap'))
      .match(/^\(<\[\((\d+), (\d+), \[byte ([^\]]*)\]\)\]>,\)$/);
    assert.ok(Number(width) > 0 && Number(height) > 0);
    assert.equal(bytes.split(',').length, width * height * 4);
    assert.match(await item.property('Menu'), /^\(<objectpath '\/[^']+'>,\)$/);
    assert.deepEqual(
      (await item.menu()).map((entry) => entry.label),
      ['显示窗口', '隐藏窗口', '退出应用'],
    );
  });

  it('toggles the window on Activate, and a quick second Activate shows it', async () => {
    const apart = doubleClickMs + 300;
    await item.request('Activate');
    await becomes(program, false);
    await sleep(apart);
    await item.request('Activate');
    await becomes(program, true);
    await sleep(apart);
    await item.request('Activate');
    await becomes(program, false);
    await sleep(apart);
    // From hidden: the first shows it, the second (a double click) shows it again, where a
    // second toggle would hide it.
    await item.request('Activate');
    await sleep(700);
    await item.request('Activate');
    await endsUp(program, true);
  });

  it('changes nothing on SecondaryActivate and Scroll', async () => {
    await sleep(doubleClickMs + 300);
    await item.request('SecondaryActivate');
    await item.request('Scroll');
    await sleep(500);
    assert.ok(await mapped(program));
  });

  it('runs the menu entries "clicked" through the menu', async () => {
    await item.click('隐藏窗口');
    await becomes(program, false);
    await item.click('隐藏窗口'); // hiding a hidden window changes nothing
    await item.click('显示窗口');
    await becomes(program, true);
    assert.equal(await program.driver.getTitle(), title);
  });

  it('shows a menu of its own when the host asks for it (ContextMenu)', async () => {
    await item.request('ContextMenu', '30', '30');
    await sleep(500);
    await pressKeys(program.env, 'Down', 'Down', 'Return'); // "隐藏窗口"
    await becomes(program, false);
    await item.request('ContextMenu', '30', '30');
    await sleep(500);
    await pressKeys(program.env, 'Escape'); // closes it without a choice
    await sleep(300);
    await item.request('ContextMenu', '30', '30');
    await sleep(500);
    await pressKeys(program.env, 'Down', 'Return'); // "显示窗口"
    await becomes(program, true);
  });

  it('ends the program with exit code 0 from "退出应用"', async () => {
    await item.click('退出应用');
    assert.equal(await program.waitForExit(), 0);
  });
});

describe('while no watcher is there', () => {
  let program;
  let watcher;
  before(async () => {
    program = await Program.launch();
  });
  after(async () => {
    await program?.quit();
    await watcher?.stop();
  });

  it('starts, and "隐藏窗口" only minimises: nothing could bring the window back', async () => {
    const item = await TrayItem.onBus();
    assert.equal(await item.isRegistered(), false);
    await item.click('隐藏窗口');
    assert.deepEqual(await program.invoke('hide_window'), { ok: null });
    await sleep(500);
    assert.ok(await mapped(program));
  });

  it('registers when a watcher comes, and then hides the window for real', async () => {
    watcher = await Watcher.start();
    const item = await TrayItem.registered();
    await item.click('隐藏窗口');
    await becomes(program, false);
  });

  it('brings a hidden window back when the watcher goes', async () => {
    await watcher.stop();
    await becomes(program, true);
    const item = await TrayItem.onBus();
    assert.equal(await item.isRegistered(), false);
    await item.click('隐藏窗口');
    await sleep(500);
    assert.ok(await mapped(program));
  });
});

describe('under a real tray host (gtk-sni-tray-standalone)', () => {
  let watcher;
  let bar;
  let program;
  before(async () => {
    watcher = await Watcher.start();
    // The long double-click time holds for the bar too: a loaded machine does not split a
    // double click in two.
    program = await Program.launch({ home: homeWithDoubleClickTime(doubleClickMs) });
    bar = await TrayBar.start(program.env);
    await TrayItem.registered();
    await sleep(1000); // the bar draws the icon once it has read it
  });
  after(async () => {
    await program?.quit();
    await bar?.stop();
    await watcher?.stop();
  });

  it('toggles the window on a left click and shows it on a double click', async () => {
    await bar.clickIcon(1);
    await becomes(program, false);
    await sleep(doubleClickMs + 300);
    await bar.clickIcon(1, { repeat: 2 });
    await endsUp(program, true);
    await bar.clickIcon(1, { repeat: 2 }); // from a visible window too
    await endsUp(program, true);
  });

  it('changes nothing on a middle click or the wheel', async () => {
    await bar.clickIcon(2);
    await bar.clickIcon(4);
    await sleep(500);
    assert.ok(await mapped(program));
  });

  it('opens the menu on a right click, whose entries run their actions', async () => {
    await bar.clickIcon(3);
    await sleep(800);
    await pressKeys(program.env, 'Down', 'Down', 'Return'); // "隐藏窗口"
    await becomes(program, false);
    await bar.clickIcon(3);
    await sleep(800);
    await pressKeys(program.env, 'Down', 'Return'); // "显示窗口"
    await becomes(program, true);
  });
});
