// The page's window.confirm as a native box, answered through the real dialog.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { Program } from '../support/program.js';

describe('window.confirm', () => {
  let program;
  before(async () => {
    program = await Program.launch();
    await program.pageLoaded();
  });
  after(() => program.quit());

  // Asks in the page, answers in the box titled with the product name; returns the answer.
  async function ask(keys) {
    const result = program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      let ticks = 0;
      const timer = setInterval(() => ticks++, 20);
      window.confirm('确定要删除此软件源吗？').then(
        (answer) => { clearInterval(timer); done({ answer, pageRan: ticks > 0 }); },
        (error) => done({ rejected: String(error) }));`);
    await program.answerDialog('澜岳应用中心', keys);
    return result;
  }

  it('resolves true for the confirm button and false for cancel or a closed box', async () => {
    // The page keeps running while the box is open: only the asker waits.
    assert.deepEqual(await ask(['Return']), { answer: true, pageRan: true });
    assert.deepEqual(await ask(['Tab', 'Return']), { answer: false, pageRan: true });
    assert.deepEqual(await ask(['Escape']), { answer: false, pageRan: true });
  });
});
