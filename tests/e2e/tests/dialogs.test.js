// The page's window.confirm as a native box, answered through the real dialog.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';

import { Program, buildDir, newHome, waitFor } from '../support/program.js';

const run = promisify(execFile);

// An accessibility bus of the test's own, in its home: the one the session would start keeps its
// socket in a folder every session of the user shares, which another run may empty meanwhile.
async function startAccessibilityBus(home) {
  const address = `unix:path=${join(home, 'a11y-bus')}`;
  // The registry it starts for the bus finds the bus by this variable. A process group of its
  // own, so that the registry goes with it.
  const bus = spawn(
    'dbus-daemon',
    ['--config-file=/usr/share/defaults/at-spi2/accessibility.conf', `--address=${address}`, '--nofork', '--print-address'],
    { env: { ...process.env, AT_SPI_BUS_ADDRESS: address }, stdio: ['ignore', 'pipe', 'ignore'], detached: true },
  );
  const lines = createInterface({ input: bus.stdout });
  await lines[Symbol.asyncIterator]().next(); // listening
  // The registry inherits the output: reading on would keep this process from ending.
  lines.close();
  bus.stdout.destroy();
  return { address, stop: () => process.kill(-bus.pid, 'SIGTERM') };
}

describe('window.confirm', () => {
  let program;
  let accessibilityBus;
  before(async () => {
    // The accessibility bridge on, so that the box's buttons can be read from outside.
    const home = newHome();
    accessibilityBus = await startAccessibilityBus(home);
    program = await Program.launch({ home, env: { NO_AT_BRIDGE: '0', AT_SPI_BUS_ADDRESS: accessibilityBus.address } });
    await program.pageLoaded();
  });
  after(async () => {
    await program.quit();
    accessibilityBus.stop();
  });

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
        const { stdout } = await run(join(buildDir, 'quorin-e2e-dialog-buttons'), [], { env: program.env });
        const labels = stdout.split('\n').filter(Boolean);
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
