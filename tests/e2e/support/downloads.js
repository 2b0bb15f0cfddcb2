// The download tests' pieces: the sample catalogue server with a throttled file, a desktop
// handler that records the files it is asked to open, and calls of the page's download
// controller (reachable under automation on window.__quorinDownloads).
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { join } from 'node:path';

import { buildDir, root, sleep, waitFor } from './program.js';

export const FIXTURES = join(root, 'tests/fixtures/catalogue');

/** The sample catalogue server, plus /files/slow.bin (4 MiB) sent at 256 KiB/s. */
export async function startSampleServer() {
  const server = spawn(
    join(buildDir, 'quorin-test-server'),
    ['--root', FIXTURES, '--generate', '/files/slow.bin=4M:7', '--fault', '/files/slow.bin=throttle:256K'],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const { value: line } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  return { origin: `http://127.0.0.1:${Number(line)}`, stop: () => server.kill() };
}

/** Opens the app's page from the catalogue and picks the build of `platform` and `architecture`. */
export async function chooseBuild(program, appName, platform, architecture) {
  const script = (text, ...args) => program.driver.executeScript(text, ...args);
  await script(
    `[...document.querySelectorAll('[data-testid="app-card"]')]
      .find((card) => card.querySelector('.app-name').textContent === arguments[0]).click()`,
    appName,
  );
  await waitFor(() => script("return !!document.querySelector('[data-testid=\"version-selector\"]')"), {
    what: 'the version selector',
  });
  await script(
    "[...document.querySelectorAll('[aria-pressed]')].find((tab) => tab.textContent === arguments[0]).click()",
    platform,
  );
  await script('document.querySelector(`[data-architecture="${arguments[0]}"]`).click()', architecture);
}

// The file types of the sample downloads; each opens with the recorder.
const RECORDED_TYPES = [
  'application/x-ms-dos-executable',
  'application/vnd.debian.binary-package',
  'application/zip',
  'text/plain',
  'application/octet-stream',
];

/** Makes the recorder the desktop's default for the sample file types; answers what it opened. */
export function recordingFileHandler(home) {
  const log = join(home, 'opened-files.txt');
  const script = join(home, 'record-file.sh');
  writeFileSync(script, `#!/bin/sh\necho "$1" >> "${log}"\n`);
  chmodSync(script, 0o755);
  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'e2e-file-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=File recorder\nExec=${script} %f\nMimeType=${RECORDED_TYPES.join(';')};\n`,
  );
  writeFileSync(
    join(home, '.config/mimeapps.list'),
    '[Default Applications]\n' + RECORDED_TYPES.map((type) => `${type}=e2e-file-recorder.desktop\n`).join(''),
  );
  return () => (existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n').filter(Boolean) : []);
}

/** The page's download controller: `call(name, ...args)` awaits one of its functions. */
export function downloads(program) {
  const call = (name, ...args) =>
    program.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const [name, args] = arguments;
       Promise.resolve(window.__quorinDownloads.controller[name](...args)).then(
         (value) => done({ ok: value === undefined ? null : value }),
         (error) => done({ err: String(error) }));`,
      name,
      args,
    );
  const state = (key) => program.driver.executeScript('return window.__quorinDownloads.controller.getDownloadState(arguments[0])', key);
  const label = (key) => program.driver.executeScript('return window.__quorinDownloads.controller.getDownloadButtonText(arguments[0])', key);
  const waitForState = (key, check, what) =>
    waitFor(async () => {
      const current = await state(key);
      return check(current) && current;
    }, { what: `${key}: ${what}`, timeout: 20000 });
  return { call, state, label, waitForState };
}

/** Makes the page show its Chinese texts, as on a Chinese desktop, and waits for it again. */
export async function inChinese(program) {
  await program.driver.executeScript("localStorage.setItem('language', 'zh-CN'); location.reload();");
  await sleep(200);
  await program.pageLoaded();
}

/** A catalogue app of the sample server, as the catalogue views hand it to the controller. */
export function sampleApp(origin, id, name, file) {
  return { id, name, downloadUrl: `${origin}/files/${file}`, filename: file };
}
