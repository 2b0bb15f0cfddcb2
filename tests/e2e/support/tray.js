// A tray host for tests (status-notifier-watcher) and the program's tray item as seen over
// D-Bus: its properties and its menu, whose items are "clicked" the way a tray host does.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';

import { waitFor } from './program.js';

const run = promisify(execFile);

async function gdbus(dest, path, method, ...args) {
  const { stdout } = await run('gdbus', [
    'call', '--session', '--dest', dest, '--object-path', path, '--method', method, '--', ...args,
  ]);
  return stdout.trim();
}

export function startTrayHost() {
  return spawn('status-notifier-watcher', [], { stdio: 'ignore' });
}

export class TrayItem {
  // Waits until the watcher knows an item (the program's is the only one in a test session)
  // and finds the object that carries it on the item's connection.
  static async find() {
    const service = await waitFor(
      async () => {
        try {
          const text = await gdbus('org.kde.StatusNotifierWatcher', '/StatusNotifierWatcher',
            'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierWatcher',
            'RegisteredStatusNotifierItems');
          return text.match(/'([^'/]+)/)?.[1];
        } catch {
          return undefined; // the watcher is not there yet
        }
      },
      { what: 'the tray item' },
    );
    const { stdout } = await run('gdbus', [
      'introspect', '--session', '--dest', service, '--object-path', '/', '--recurse',
    ]);
    // The object is the last node opened before the item's interface.
    let path;
    for (const line of stdout.split('\n')) {
      path = line.match(/^\s*node (\S+) \{/)?.[1] ?? path;
      if (line.includes('interface org.kde.StatusNotifierItem ')) break;
    }
    return new TrayItem(service, path);
  }

  constructor(service, path) {
    this.service = service;
    this.path = path;
  }

  async property(name) {
    return gdbus(this.service, this.path, 'org.freedesktop.DBus.Properties.Get',
      'org.kde.StatusNotifierItem', name);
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
