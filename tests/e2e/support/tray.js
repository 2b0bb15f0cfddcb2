// The desktop's list of tray items (status-notifier-watcher) for tests, and the program's tray
// item as a tray host sees it over D-Bus: its properties, its pointer requests and its menu,
// whose entries are "clicked" the way a host does it.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { waitFor } from './program.js';

const run = promisify(execFile);
// The icon's pixels come along with the properties: room for a large icon as gdbus prints it.
const maxBuffer = 64 * 1024 * 1024;
const itemInterface = 'org.kde.StatusNotifierItem';

async function gdbus(dest, path, method, ...args) {
  const { stdout } = await run(
    'gdbus',
    ['call', '--session', '--dest', dest, '--object-path', path, '--method', method, '--', ...args],
    { maxBuffer },
  );
  return stdout.trim();
}

async function registeredItems() {
  try {
    const text = await gdbus('org.kde.StatusNotifierWatcher', '/StatusNotifierWatcher',
      'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierWatcher',
      'RegisteredStatusNotifierItems');
    return [...text.matchAll(/'([^']+)'/g)].map(([, entry]) => entry);
  } catch {
    return []; // no watcher (yet)
  }
}

// A session bus of its own (in `dir`) that lets every program in but none take a bus name,
// a tray item's included. Returns { address, stop }.
export function busRefusingNames(dir) {
  const config = join(dir, 'refusing-bus.conf');
  writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <deny own="*"/>
  </policy>
</busconfig>
`);
  const [address, pid] = execFileSync('dbus-daemon',
    ['--config-file', config, '--fork', '--print-address=1', '--print-pid=1'],
    { encoding: 'utf8' }).trim().split('\n');
  return { address, stop: () => process.kill(Number(pid)) };
}

// Keys through the X server, to whatever holds the keyboard (an open menu does).
export async function pressKeys(env, ...keys) {
  await run('xdotool', ['key', '--delay', '150', ...keys], { env });
}

export class Watcher {
  static async start() {
    const watcher = new Watcher(spawn('status-notifier-watcher', [], { stdio: 'ignore' }));
    await waitFor(
      () => gdbus('org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'org.kde.StatusNotifierWatcher')
        .then((text) => text.includes('true')),
      { what: 'the watcher' },
    );
    return watcher;
  }

  constructor(process) {
    this.process = process;
  }

  async stop() {
    if (this.process.exitCode !== null || this.process.signalCode !== null) return;
    const ended = once(this.process, 'exit');
    this.process.kill();
    await ended;
  }
}

export class TrayItem {
  // Waits until the watcher lists an item (the program's is the only one in a test session).
  static async registered() {
    const entry = await waitFor(async () => (await registeredItems())[0], {
      what: 'the tray item to register',
    });
    return TrayItem.#at(entry.split('/')[0]);
  }

  // The program's item by its bus name, whether or not a watcher lists it.
  static async onBus() {
    const service = await waitFor(
      async () => {
        const names = await gdbus('org.freedesktop.DBus', '/org/freedesktop/DBus',
          'org.freedesktop.DBus.ListNames');
        return names.match(/'(org\.kde\.StatusNotifierItem-[^']+)'/)?.[1];
      },
      { what: "the tray item's bus name" },
    );
    return TrayItem.#at(service);
  }

  // Finds the object that carries the item's interface under `service`.
  static async #at(service) {
    const { stdout } = await run('gdbus', [
      'introspect', '--session', '--dest', service, '--object-path', '/', '--recurse',
    ], { maxBuffer });
    // The object is the last node opened before the item's interface.
    let path;
    for (const line of stdout.split('\n')) {
      path = line.match(/^\s*node (\S+) \{/)?.[1] ?? path;
      if (line.includes(`interface ${itemInterface} `)) break;
    }
    return new TrayItem(service, path);
  }

  constructor(service, path) {
    this.service = service;
    this.path = path;
  }

  async isRegistered() {
    return (await registeredItems()).some((entry) => entry.split('/')[0] === this.service);
  }

  // The property as gdbus prints it, such as "(<'main'>,)".
  async property(name) {
    return gdbus(this.service, this.path, 'org.freedesktop.DBus.Properties.Get', itemInterface,
      name);
  }

  // A host's request: Activate, SecondaryActivate, ContextMenu (at x, y) or Scroll.
  async request(method, ...args) {
    const values = args.length ? args : method === 'Scroll' ? ['1', 'vertical'] : ['0', '0'];
    await gdbus(this.service, this.path, `${itemInterface}.${method}`, ...values);
  }

  async #menuPath() {
    return (await this.property('Menu')).match(/objectpath '([^']+)'/)[1];
  }

  // The menu's entries in order, as [{ id, label }].
  async menu() {
    const layout = await gdbus(this.service, await this.#menuPath(),
      'com.canonical.dbusmenu.GetLayout', '0', '-1', '[]');
    return [...layout.matchAll(/\((\d+), \{[^}]*'label': <'([^']*)'>/g)]
      .map(([, id, label]) => ({ id: Number(id), label }))
      .filter(({ id }) => id !== 0);
  }

  async click(label) {
    const entry = (await this.menu()).find((item) => item.label === label);
    if (!entry) throw new Error(`no menu entry "${label}"`);
    await gdbus(this.service, await this.#menuPath(), 'com.canonical.dbusmenu.Event',
      String(entry.id), 'clicked', '<0>', '0');
  }
}

// A real tray host: gtk-sni-tray-standalone's bar along the bottom of the screen, with the
// first icon at its left end, clicked through the X server as a user would.
export class TrayBar {
  static size = 40;

  static async start(env) {
    const bar = new TrayBar(
      spawn('gtk-sni-tray-standalone',
        ['--bottom', '--beginning', '--size', String(TrayBar.size)], { env, stdio: 'ignore' }),
      env,
    );
    await waitFor(
      () => bar.#xdotool('search', '--onlyvisible', '--name', '^gtk-sni-tray-standalone$')
        .then(Boolean, () => false),
      { what: 'the tray bar' },
    );
    return bar;
  }

  constructor(process, env) {
    this.process = process;
    this.env = env;
  }

  async #xdotool(...args) {
    const { stdout } = await run('xdotool', args, { env: this.env });
    return stdout.trim();
  }

  // Clicks the first icon: `button` 1 left, 2 middle, 3 right; `repeat` 2 for a double click.
  async clickIcon(button, { repeat = 1 } = {}) {
    const height = Number((await this.#xdotool('getdisplaygeometry')).split(' ')[1]);
    const half = TrayBar.size / 2;
    await this.#xdotool('mousemove', String(half), String(height - half), 'click', '--repeat',
      String(repeat), '--delay', '120', String(button));
  }

  async stop() {
    if (this.process.exitCode !== null || this.process.signalCode !== null) return;
    const ended = once(this.process, 'exit');
    this.process.kill();
    await ended;
  }
}
