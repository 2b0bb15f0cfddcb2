// The page's window.confirm as a native box, answered through the real dialog.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { dialogParts, launchAccessible } from '../support/accessibility.js';
import { waitFor } from '../support/program.js';

describe('window.confirm', () => {
  let program;
  let close;
  before(async () => {
    // The accessibility bridge on, so that the box's buttons can be read from outside.
    ({ program, close } = await launchAccessible());
  });
  after(() => close());

  // Opens the box from the page; the answer is a promise of what the page got.
  function ask() {
    return program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      let ticks = 0;
      const timer = setInterval(() => ticks++, 20);
      window.confirm('确定要删除此软件源吗？').then(
        (answer) => { clearInterval(timer); done({ answer, pageRan: ticks > 0 }); },
        (error) => done({ rejected: String(error) }));`);
  }

  // The labels of the open box's buttons, as the accessibility bus has them.
  async function buttonsOfOpenBox() {
    return waitFor(
      async () => {
        const labels = (await dialogParts(program)).filter((p) => p.kind === 'button').map((p) => p.name);
        return labels.length > 0 && labels;
      },
      { what: 'the buttons of the confirmation box' },
    );
  }

  it('resolves true for the confirm button and false for cancel or a closed box', async () => {
    // The page keeps running while the box is open: only the asker waits.
    for (const [keys, answer] of [
      [['Return'], true],
      [['Tab', 'Return'], false],
      [['Escape'], false],
    ]) {
      const result = ask();
      await program.answerDialog('澜岳应用中心', keys);
      assert.deepEqual(await result, { answer, pageRan: true }, keys.join(' '));
    }
  });

  it('labels its buttons in Chinese, as the rest of the window is', async () => {
    const result = ask();
    let labels;
    try {
      labels = await buttonsOfOpenBox();
    } finally {
      await program.answerDialog('澜岳应用中心', ['Escape']);
    }
    assert.deepEqual(await result, { answer: false, pageRan: true });
    assert.deepEqual(labels, ['确定', '取消']);
  });
});
