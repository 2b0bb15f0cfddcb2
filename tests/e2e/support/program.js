// Starts the real program through WebKitWebDriver, each run with its own HOME and XDG folders,
// and offers the few things the tests do with it.
import { spawn, execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { beforeEach } from 'node:test';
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

// The homes this test file made, removed when it ends (after its programs are stopped) if it
// passed; a file that failed keeps them, as each holds its program's log.
const homes = new Set();

// A fresh user: HOME and the XDG folders the program and WebKit read.
export function newHome() {
  const home = mkdtempSync(join(tmpdir(), 'quorin-e2e-'));
  homes.add(home);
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

// The programs of this test file that have not quit, for the report of a file that hangs, and
// the process group of every program started: none outlives the file, however it ends.
const running = new Set();
const groups = new Set();
let lastTest = '(none yet)';
beforeEach((t) => {
  lastTest = t.name;
});
process.on('exit', (code) => {
  for (const group of groups) stopGroup(group);
  if (code !== 0) {
    if (homes.size > 0) {
      process.stderr.write(`this test file failed; its homes, each with its program's program.log, are kept:\n`);
      for (const home of homes) process.stderr.write(`  ${home}\n`);
    }
    return;
  }
  // A helper of a program just stopped may still write for a moment: the removal tries again.
  for (const home of homes) {
    try {
      rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch (error) {
      process.stderr.write(`the test home ${home} could not be removed: ${error.message}\n`);
    }
  }
});

function stopGroup(group) {
  try {
    process.kill(-group, 'SIGKILL');
  } catch {
    // Every process of the group has ended already.
  }
}

// A session normally exists within a second or two of the driver's start.
const SESSION_LIMIT_MS = 25000;
const FILE_LIMIT_MINUTES = Number(process.env.QUORIN_E2E_FILE_MINUTES ?? 5);

// The file's own time limit, below the runner's: it still has the programs at hand to report.
setTimeout(() => {
  process.stderr.write(
    `this test file did not end within ${FILE_LIMIT_MINUTES} minutes; the last test begun: "${lastTest}"\n`,
  );
  for (const program of running) process.stderr.write(program.report());
  process.exit(1);
}, FILE_LIMIT_MINUTES * 60000).unref();

function tail(text, lines = 80) {
  return text.split('\n').slice(-lines).join('\n');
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
    this.logFile = join(home, 'program.log');
    this.env = userEnv(home);
  }

  // WebKitWebDriver starts the program for the session. The driver never answers the session
  // request of a program that ended before its session existed, so the start watches for that
  // itself, and for a session that takes too long.
  async #start(extraEnv) {
    const port = await freePort();
    Object.assign(this.env, extraEnv, {
      QUORIN_E2E_BINARY: process.env.QUORIN_E2E_BINARY ?? join(buildDir, 'quorin'),
      QUORIN_E2E_EXIT_FILE: this.exitFile,
      QUORIN_E2E_LOG: this.logFile,
    });
    rmSync(this.exitFile, { force: true }); // a run before this one in the same home
    // A process group of its own: the driver, the program it starts and the program's helpers
    // are stopped together.
    this.driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: this.env,
      stdio: ['ignore', 'ignore', 'pipe'],
      detached: true,
    });
    this.driverLog = '';
    this.driverProcess.stderr.on('data', (chunk) => (this.driverLog += chunk));
    running.add(this);
    groups.add(this.driverProcess.pid);
    const watch = {};
    const ended = new Promise((_, fail) => {
      const deadline = Date.now() + SESSION_LIMIT_MS;
      watch.timer = setInterval(() => {
        const reason = this.#startFailure(deadline);
        if (reason) fail(new Error(reason));
      }, 100);
    });
    const session = this.#session(`http://127.0.0.1:${port}`, watch);
    session.catch(() => {}); // when the watch wins, the session's failure comes later and tells nothing
    try {
      await Promise.race([session, ended]);
    } catch (error) {
      this.kill();
      throw new Error(`${error.message}\n${this.report()}`);
    } finally {
      watch.stopped = true;
      clearInterval(watch.timer);
    }
  }

  #startFailure(deadline) {
    const code = this.exitCode();
    if (code !== null) return `the program ended with exit code ${code} before its WebDriver session existed`;
    const driver = this.driverProcess;
    if (driver.exitCode !== null || driver.signalCode !== null) {
      return `WebKitWebDriver ended (${driver.exitCode ?? driver.signalCode}) before the session existed`;
    }
    if (Date.now() > deadline) return `no WebDriver session within ${SESSION_LIMIT_MS / 1000} s`;
    return null;
  }

  async #session(server, watch) {
    await waitFor(
      async () => {
        if (watch.stopped) throw new Error('the start was given up');
        try {
          return (await fetch(`${server}/status`)).ok;
        } catch {
          return false;
        }
      },
      { what: 'WebKitWebDriver' },
    );
    this.driver = new Builder()
      .usingServer(server)
      .withCapabilities({
        browserName: 'quorin',
        'webkitgtk:browserOptions': {
          binary: join(here, 'run-program.sh'),
          args: ['--automation'],
        },
      })
      .build();
    await this.driver; // the driver is a promise of its session
    await this.driver.manage().setTimeouts({ script: 20000 });
  }

  // The program's and the driver's output, for a failure's message.
  report() {
    const log = existsSync(this.logFile) ? readFileSync(this.logFile, 'utf8') : '(no output)';
    return [
      `--- the program's output (${this.logFile}), its last lines ---`,
      tail(log),
      '--- WebKitWebDriver ---',
      tail(this.driverLog || '(no output)'),
      '---',
      '',
    ].join('\n');
  }

  // Stops the driver, the program and whatever they started, at once.
  kill() {
    running.delete(this);
    stopGroup(this.driverProcess.pid);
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

  // Waits until at least `count` windows titled `title` are shown, and answers their ids in the
  // order they were made (X gives one program's windows rising ids). `except` leaves ids out:
  // the main window shares its title with the page's own boxes.
  async shownWindows(title, count = 1, { except = [] } = {}) {
    return waitFor(
      async () => {
        const ids = (await this.windowIds(title, { onlyVisible: true })).filter((id) => !except.includes(id));
        return ids.length >= count && ids.sort((a, b) => Number(a) - Number(b));
      },
      { what: count === 1 ? `the dialog "${title}"` : `${count} dialogs "${title}"` },
    );
  }

  // Presses `keys` in the window `id`. Only a shown window is given: X refuses the focus to a
  // window that exists but is not mapped yet.
  async pressKeys(id, keys) {
    await run('xdotool', ['windowfocus', '--sync', id, 'key', '--delay', '100', ...keys], {
      env: this.env,
    });
  }

  // Waits for the box titled `title` and presses `keys` in it.
  async answerDialog(title, keys) {
    const [id] = await this.shownWindows(title);
    await this.pressKeys(id, keys);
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

  // Ends the session: the program closes its window and quits. WebKit's helper processes end by
  // themselves soon after it (the network process writes local storage to disk as it ends);
  // what is left of them when the test file ends is stopped then.
  async quit() {
    if (!running.has(this)) return;
    running.delete(this);
    try {
      await withLimit(this.driver?.quit(), 20000, 'the session to end');
    } catch {
      // The program may have ended already (an exit request of the test).
    }
    try {
      await waitFor(() => this.exitCode() !== null, { timeout: 15000, what: 'the program to end' });
      this.driverProcess.kill();
    } catch (error) {
      process.stderr.write(`${error.message} after its session; stopped\n${this.report()}`);
      this.kill();
    }
  }
}

function withLimit(promise, ms, what) {
  let timer;
  const limit = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`timed out waiting for ${what}`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}
