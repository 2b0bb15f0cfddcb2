// Starts the real program through WebKitWebDriver, each run with its own HOME and XDG folders,
// and offers the few things the tests do with it.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { Builder } from 'selenium-webdriver';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../../..');
export const buildDir = join(root, 'build');
const run = promisify(execFile);

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Polls `check` until it returns a truthy value; the waits are for the program's own pace.
export async function waitFor(check, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
    server.on('error', failed);
  });
}

// A fresh user: HOME and the XDG folders the program and WebKit read.
export function newHome() {
  const home = mkdtempSync(join(tmpdir(), 'quorin-e2e-'));
  for (const dir of ['.config', '.local/share', '.cache', 'run']) {
    mkdirSync(join(home, dir), { recursive: true, mode: 0o700 });
  }
  return home;
}

function userEnv(home) {
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: join(home, 'run'),
    NO_AT_BRIDGE: '1',
  };
}

// An update server nobody answers: the page's default catalogue fails at once, so the catalogue
// views end up empty (after their retries).
export async function closedUpdateServer() {
  return `http://127.0.0.1:${await freePort()}`;
}

export class Program {
  // `updateServer`: the origin the page loads its default catalogue from; a closed port by default.
  static async launch({ home = newHome(), env = {}, updateServer } = {}) {
    const program = new Program(home);
    await program.#start({ QUORIN_UPDATE_SERVER: updateServer ?? (await closedUpdateServer()), ...env });
    return program;
  }

  constructor(home) {
    this.home = home;
    this.exitFile = join(home, 'exit-code');
    this.env = userEnv(home);
  }

  async #start(extraEnv) {
    const port = await freePort();
    Object.assign(this.env, extraEnv, {
      QUORIN_E2E_BINARY: process.env.QUORIN_E2E_BINARY ?? join(buildDir, 'quorin'),
      QUORIN_E2E_EXIT_FILE: this.exitFile,
      QUORIN_E2E_LOG: join(this.home, 'program.log'),
    });
    this.driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: this.env,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    this.driverLog = '';
    this.driverProcess.stderr.on('data', (chunk) => (this.driverLog += chunk));
    const server = `http://127.0.0.1:${port}`;
    await waitFor(
      async () => {
        try {
          return (await fetch(`${server}/status`)).ok;
        } catch {
          return false;
        }
      },
      { what: 'WebKitWebDriver' },
    );
    this.driver = await new Builder()
      .usingServer(server)
      .withCapabilities({
        browserName: 'quorin',
        'webkitgtk:browserOptions': {
          binary: join(here, 'run-program.sh'),
          args: ['--automation'],
        },
      })
      .build();
    await this.driver.manage().setTimeouts({ script: 20000 });
  }

  // One page call through the bridge: { ok: value } or { err: text }.
  async invoke(cmd, args = {}) {
    return this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__QUORIN_BRIDGE__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: value === undefined ? null : value }),
         (error) => done({ err: typeof error === 'string' ? error : 'not a text: ' + String(error) }));`,
      cmd,
      args,
    );
  }

  // X window ids by exact title; [] when none is mapped.
  async windowIds(title, { onlyVisible = false } = {}) {
    const args = ['search', ...(onlyVisible ? ['--onlyvisible'] : []), '--name', `^${title}$`];
    try {
      const { stdout } = await run('xdotool', args, { env: this.env });
      return stdout.trim().split('\n').filter(Boolean);
    } catch {
      return []; // xdotool fails when nothing matches
    }
  }

  async windowId() {
    const [id] = await waitFor(() => this.windowIds('澜岳应用下载助手').then((ids) => ids.length && ids), {
      what: 'the main window',
    });
    return id;
  }

  // A close request, as a window manager's close button makes it.
  async requestClose() {
    await run(join(buildDir, 'quorin-e2e-close-window'), [await this.windowId()], { env: this.env });
  }

  // Waits for the box titled `title` and presses `keys` in it.
  async answerDialog(title, keys) {
    const [id] = await waitFor(() => this.windowIds(title).then((ids) => ids.length && ids), {
      what: `the dialog "${title}"`,
    });
    await run('xdotool', ['windowfocus', '--sync', id, 'key', '--delay', '100', ...keys], {
      env: this.env,
    });
  }

  // The page has started: its document is complete and React has drawn into #root.
  async pageLoaded() {
    await waitFor(
      () =>
        this.driver.executeScript(
          "return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0",
        ),
      { what: 'the page' },
    );
  }

  exitCode() {
    return existsSync(this.exitFile) ? Number(readFileSync(this.exitFile, 'utf8')) : null;
  }

  async waitForExit() {
    return waitFor(() => this.exitCode() !== null && this.exitCode() + 1, {
      what: 'the program to end',
    }).then((codePlusOne) => codePlusOne - 1);
  }

  // Ends the session (the program closes its window and quits) and the driver.
  async quit() {
    try {
      await this.driver?.quit();
    } catch {
      // The program may have ended already (an exit request of the test).
    }
    this.driverProcess?.kill();
  }
}
