// The tray icon and its menu, with a tray host running, and hiding without one.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { Program, sleep, waitFor } from '../support/program.js';
import { TrayItem, startTrayHost } from '../support/tray.js';

const title = '澜岳应用下载助手';

describe('with a tray host', () => {
  let host;
  let program;
  let item;
  before(async () => {
    host = startTrayHost();
    program = await Program.launch();
    item = await TrayItem.find();
  });
  after(async () => {
    await program.quit();
    host.kill();
  });

  it('shows the icon with the product title and the three menu entries', async () => {
    assert.match(await item.property('Title'), new RegExp(title));
    assert.match(await item.property('Status'), /Active/);
    assert.deepEqual(
      (await item.menu()).map((entry) => entry.label),
      ['显示窗口', '隐藏窗口', '退出应用'],
    );
  });

  it('hides and shows the window from the menu', async () => {
    const visible = async () => (await program.windowIds(title, { onlyVisible: true })).length > 0;
    await item.click('隐藏窗口');
    await waitFor(async () => !(await visible()), { what: 'the window to hide' });
    await item.click('隐藏窗口'); // hiding a hidden window changes nothing
    await item.click('显示窗口');
    await waitFor(visible, { what: 'the window to show' });
    assert.equal(await program.driver.getTitle(), title);
  });

  it('ends the program with exit code 0 from "退出应用"', async () => {
    await item.click('退出应用');
    assert.equal(await program.waitForExit(), 0);
  });
});

describe('without a tray host', () => {
  it('keeps the window reachable: hide_window does not unmap it', async () => {
    const program = await Program.launch();
    try {
      assert.deepEqual(await program.invoke('hide_window'), { ok: null });
      await sleep(500);
      assert.equal((await program.windowIds(title, { onlyVisible: true })).length, 1);
      assert.deepEqual(await program.invoke('show_window'), { ok: null });
    } finally {
      await program.quit();
    }
  });
});
