// What the accessibility bus tells of the program's dialogs, for what a picture alone would
// show: a box's buttons, its icon, its texts.
import { execFile, spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';

import { Program, buildDir, newHome } from './program.js';

const run = promisify(execFile);

// An accessibility bus of the test's own, in its home: the one the session would start keeps its
// socket in a folder every session of the user shares, which another run may empty meanwhile.
export async function startAccessibilityBus(home) {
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

// The program on a home of its own, its accessibility bridge on, on a bus of its own, its page
// loaded. `close` quits it, then stops the bus.
export async function launchAccessible() {
  const home = newHome();
  const bus = await startAccessibilityBus(home);
  const program = await Program.launch({ home, env: { NO_AT_BRIDGE: '0', AT_SPI_BUS_ADDRESS: bus.address } });
  await program.pageLoaded();
  const close = async () => {
    await program.quit();
    bus.stop();
  };
  return { program, close };
}

// The shown parts of every open dialog: [{ dialog (its name: a message box's is its kind, as
// GTK names it, "Warning"), kind ("button", "icon", "text", "field"), name, size (an icon's,
// "48x48") }].
export async function dialogParts(program) {
  const { stdout } = await run(join(buildDir, 'quorin-e2e-dialog-parts'), [], { env: program.env });
  return stdout
    .split('\n')
    .filter(Boolean)
    .map((line) => {
      const [dialog, kind, name, size] = line.split('\t');
      return { dialog, kind, name, ...(size === undefined ? {} : { size }) };
    });
}
