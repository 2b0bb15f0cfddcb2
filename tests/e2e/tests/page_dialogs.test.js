// The page's own prompt, confirm and alert (those no script of ours replaces, such as the
// copy-count question) in boxes under the window's title, their answers back in the page.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { dialogParts, launchAccessible } from '../support/accessibility.js';
import { waitFor } from '../support/program.js';

const TITLE = '澜岳应用下载助手';

describe("the page's own prompt, confirm and alert", () => {
  let program;
  let close;
  let mainWindow;
  before(async () => {
    // The accessibility bridge on, so that the boxes' parts can be read from outside.
    ({ program, close } = await launchAccessible());
    mainWindow = await program.windowId();
  });
  after(() => close());

  // Asks in the page without waiting for the answer: the page's script stands still while the
  // box is open, so the answer is read once the box has gone. The top frame's confirm and alert
  // are the dialog service's; a frame of the page has the web view's own.
  async function ask(question, args) {
    await program.driver.executeScript(
      `const [question, args] = arguments;
       window.__asked = undefined;
       setTimeout(() => {
         if (question === 'prompt') {
           window.__asked = { answer: window.prompt(...args) };
           return;
         }
         const frame = document.body.appendChild(document.createElement('iframe'));
         window.__asked = { answer: frame.contentWindow[question](...args) ?? null };
         frame.remove();
       }, 0);`,
      question,
      args,
    );
  }

  // The open box's window (by its title), texts, buttons and field.
  async function openBox() {
    const [id] = await program.shownWindows(TITLE, 1, { except: [mainWindow] });
    const parts = await waitFor(
      async () => {
        const box = await dialogParts(program);
        return box.some((part) => part.kind === 'button') && box;
      },
      { what: 'the parts of the box' },
    );
    const of = (kind) => parts.filter((part) => part.kind === kind).map((part) => part.name);
    return { id, texts: of('text'), buttons: of('button'), fields: of('field') };
  }

  // Once the box has gone: till then the page's script waits for it.
  async function answerOfPage(box) {
    await waitFor(async () => !(await program.windowIds(TITLE)).includes(box.id), { what: 'the box to close' });
    const asked = await waitFor(() => program.driver.executeScript('return window.__asked'), {
      what: 'the answer in the page',
    });
    return asked.answer;
  }

  it('asks the copy count with its text, its default and 确定 / 取消; the typed text or null comes back', async () => {
    for (const [keys, answer] of [
      [['ctrl+a', '3', 'Return'], '3'],
      [['Return'], '1'],
      [['Escape'], null],
    ]) {
      await ask('prompt', ['请输入要创建的副本数量:', '1']);
      const box = await openBox();
      assert.deepEqual(box.texts, ['请输入要创建的副本数量:']);
      assert.deepEqual(box.fields, ['1']);
      assert.deepEqual(box.buttons, ['确定', '取消']);
      await program.pressKeys(box.id, keys);
      assert.equal(await answerOfPage(box), answer, keys.join(' '));
    }
  });

  it('asks a confirmation with its text and 确定 / 取消; true or false comes back', async () => {
    for (const [keys, answer] of [
      [['Return'], true], // "确定" has the focus
      [['Tab', 'Return'], false],
      [['Escape'], false],
    ]) {
      await ask('confirm', ['确定要删除此软件源吗？']);
      const box = await openBox();
      assert.deepEqual(box.texts, ['确定要删除此软件源吗？']);
      assert.deepEqual(box.buttons, ['确定', '取消']);
      await program.pressKeys(box.id, keys);
      assert.equal(await answerOfPage(box), answer, keys.join(' '));
    }
  });

  it('tells an alert with its text and its one button 确定', async () => {
    await ask('alert', ['下载完成']);
    const box = await openBox();
    assert.deepEqual(box.texts, ['下载完成']);
    assert.deepEqual(box.buttons, ['确定']);
    await program.pressKeys(box.id, ['Return']);
    assert.equal(await answerOfPage(box), null);
  });
});
