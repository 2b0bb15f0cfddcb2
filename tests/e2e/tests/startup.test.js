// Start-up failures end the program with exit code 101 and a line on stderr.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { Program, buildDir, newHome } from '../support/program.js';
import { busRefusingNames } from '../support/tray.js';

function start(changes) {
  const home = newHome();
  const env = { ...process.env, HOME: home, NO_AT_BRIDGE: '1', ...changes(home) };
  for (const [name, value] of Object.entries(env)) if (value === undefined) delete env[name];
  return spawnSync(join(buildDir, 'quorin'), [], { env, encoding: 'utf8', timeout: 60000 });
}

describe('start-up failures', () => {
  it('without a display', () => {
    const result = start(() => ({ DISPLAY: undefined, WAYLAND_DISPLAY: undefined }));
    assert.equal(result.status, 101);
    assert.match(result.stderr, /^error while running the application: cannot open the display$/m);
  });

  it('when the setup step cannot make the tray icon', () => {
    let bus;
    try {
      const result = start((home) => {
        bus = busRefusingNames(home);
        return { DBUS_SESSION_BUS_ADDRESS: bus.address };
      });
      assert.equal(result.status, 101);
      assert.match(
        result.stderr,
        /^Failed to setup app: cannot take the bus name org\.kde\.StatusNotifierItem-\d+-1: /m,
      );
    } finally {
      bus?.stop();
    }
  });
});

// The driver never answers for a program that ended before its session existed: the harness
// notices the end itself, so such a test fails at once and shows why.
describe('a program that cannot start under the driver', () => {
  it('fails its test at once with its output', { timeout: 30000 }, async () => {
    await assert.rejects(Program.launch({ env: { DISPLAY: ':4242', WAYLAND_DISPLAY: undefined } }), (error) => {
      assert.match(error.message, /^the program ended with exit code 101 before its WebDriver session existed$/m);
      assert.match(error.message, /^error while running the application: cannot open the display$/m);
      return true;
    });
  });
});
