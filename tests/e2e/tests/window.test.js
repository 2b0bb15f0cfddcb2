import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { Program } from '../support/program.js';

describe('the window', () => {
  let program;
  before(async () => {
    program = await Program.launch();
  });
  after(() => program.quit());

  it('shows the embedded page under its title, 1280 x 720', async () => {
    const driver = program.driver;
    assert.equal(await driver.getTitle(), '澜岳应用下载助手');
    assert.match(await driver.getCurrentUrl(), /^app:\/\/localhost\/index\.html$/);
    const size = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    assert.deepEqual(size, [1280, 720]);
  });

  it('greets through the bridge', async () => {
    const answer = await program.invoke('greet', { name: 'e2e' });
    assert.ok(typeof answer.ok === 'string' && answer.ok.includes('e2e'), JSON.stringify(answer));
  });
});
