// Large and late answers for the bridge's test and its soak benchmark: the files a loopback
// server sends (some throttled, so their answers come long after their calls), and calls made in
// the page at once, each answer reduced to a digest that is the same here and in the page.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { buildDir, waitFor } from './program.js';

// WebKit lets its shared script context go after about 10 s without a page message; a spell of
// this length, with no call at all, is the condition the steps after it need.
export const QUIET_SPELL_MS = 12000;

// A catalogue of about 3 MiB whose text holds what a careless hand-over would spoil: quotes,
// backslashes, line and paragraph separators, characters outside the Basic Multilingual Plane.
function largeCatalogue() {
  const apps = [];
  for (let i = 0, size = 0; size < 3 * 1024 * 1024; i++) {
    const app = {
      id: `app-${i}`,
      name: `应用 ${i} "quoted" \\ back\u2028line\u2029para 😀`,
      description: '一个用于测试的应用程序，描述文字较长。'.repeat(8),
      version: `1.${i}.0`,
      downloads: { linux: { x64: { url: `https://example.invalid/${i}.AppImage`, size: `${i} MB` } } },
    };
    apps.push(app);
    size += JSON.stringify(app).length;
  }
  return JSON.stringify(apps);
}

// The files, and the throttled ones' rates: each slow file's answer comes the given time after
// its call.
export const FILES = {
  'large.json': largeCatalogue(),
  'late.json': JSON.stringify('慢'.repeat(4330)), // 13 s at 1000 B/s, within the fetch's 15 s
  'old-page.json': JSON.stringify('old'.repeat(2000)), // 2 s
  'new-page.json': JSON.stringify('new'.repeat(2000)), // 3 s
};
const THROTTLES = ['/late.json=throttle:1000', '/old-page.json=throttle:3000', '/new-page.json=throttle:2000'];

// The same digest in the page and here: length and FNV-1a over the UTF-16 units.
const DIGEST = `(text) => {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
  return text.length + ':' + hash;
}`;
export const digest = eval(DIGEST); // eslint-disable-line no-eval

// The answer a fetch of FILES[file] gets, as invokeAll reports it.
export const fetched = (file) => ({ ok: digest(FILES[file]) });

async function startServer(root, args) {
  const server = spawn(join(buildDir, 'quorin-test-server'), ['--root', root, ...args], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const { value: line } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  return { server, origin: `http://127.0.0.1:${Number(line)}` };
}

// Two servers of FILES, one at full speed and one with the throttles; `fetchOf(speed, file)` is
// the call that fetches a file from one of them.
export async function startFileServers() {
  const folder = mkdtempSync(join(tmpdir(), 'quorin-answers-'));
  for (const [name, text] of Object.entries(FILES)) writeFileSync(join(folder, name), text);
  const fast = await startServer(folder, []);
  const slow = await startServer(folder, THROTTLES.flatMap((fault) => ['--fault', fault]));
  return {
    fetchOf: (speed, file) => ['fetch_remote_json', { url: `${(speed === 'slow' ? slow : fast).origin}/${file}` }],
    stop() {
      fast.server.kill();
      slow.server.kill();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Runs `calls` ([cmd, args] pairs) in the page at once; each answer comes back as { ok: value }
// (a long text as its digest) or { err: text }.
export async function invokeAll(program, calls) {
  return program.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const digest = ${DIGEST};
     Promise.all(arguments[0].map(([cmd, args]) => window.__QUORIN_BRIDGE__.invoke(cmd, args).then(
       (value) => ({ ok: typeof value === 'string' && value.length > 4096 ? digest(value) : value ?? null }),
       (error) => ({ err: typeof error === 'string' ? error : 'not a text: ' + String(error) }))))
       .then(done);`,
    calls,
  );
}

// A handful of calls of every kind, and the answers they must get.
export function everyKindOfCall(fetchOf) {
  return {
    calls: [
      ['greet', { name: '答' }],
      fetchOf('fast', 'large.json'),
      ['get_download_tasks', {}],
      ['no_such_command', {}],
      ['plugin:app|name', {}],
    ],
    answers: [
      { ok: 'Hello, 答! Welcome to the app center.' },
      fetched('large.json'),
      { ok: [] },
      { err: 'Command no_such_command not found' },
      { ok: '澜岳应用中心' },
    ],
  };
}

// Runs `script` in the page and then reloads it. The reload waits for the script's end: a page
// that goes while WebDriver still waits for its script's answer fails the command.
export async function reloadAfter(program, script, ...args) {
  await program.driver.executeScript(
    `${script}
     window.__e2eLeaving = true;
     setTimeout(() => location.reload(), 0);`,
    ...args,
  );
  await waitFor(async () => {
    try {
      return await program.driver.executeScript("return !window.__e2eLeaving && document.readyState === 'complete'");
    } catch {
      return false; // the page went while the check ran
    }
  }, { what: 'the new page' });
  await program.pageLoaded();
}

// Reloads the page `times` times; each page starts a large call and a small one and is gone
// before they are answered.
export async function reloadWithCallsInFlight(program, fetchOf, times) {
  for (let i = 0; i < times; i++) {
    await reloadAfter(
      program,
      `window.__QUORIN_BRIDGE__.invoke(...arguments[0]).catch(() => {});
       window.__QUORIN_BRIDGE__.invoke('greet', { name: 'gone' }).catch(() => {});`,
      fetchOf('fast', 'large.json'),
    );
  }
}
