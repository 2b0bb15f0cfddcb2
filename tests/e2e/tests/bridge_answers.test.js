// The page keeps getting whole answers from the core through what wore the bridge down before:
// several answers of a few MiB at once, quiet spells in which WebKit lets its own script context
// go, an answer that comes long after its call, and many reloads of the page. The sanitizer
// suite runs this file against the sanitizer build of the program too.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';

import { Program, buildDir, sleep } from '../support/program.js';

// WebKit lets its shared script context go after about 10 s without a page message; a spell of
// this length, with no call at all, is the condition the steps after it need.
const QUIET_SPELL_MS = 12000;
const RELOADS = 60;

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

// The same digest in the page and here: length and FNV-1a over the UTF-16 units.
const DIGEST = `(text) => {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
  return text.length + ':' + hash;
}`;
const digest = eval(DIGEST); // eslint-disable-line no-eval

// The files the tests fetch, and the throttled ones' rates: each slow file's answer comes the
// given time after its call.
const FILES = {
  'large.json': largeCatalogue(),
  'late.json': JSON.stringify('慢'.repeat(4330)), // 13 s at 1000 B/s, within the fetch's 15 s
  'old-page.json': JSON.stringify('old'.repeat(2000)), // 2 s
  'new-page.json': JSON.stringify('new'.repeat(2000)), // 3 s
};
const THROTTLES = ['/late.json=throttle:1000', '/old-page.json=throttle:3000', '/new-page.json=throttle:2000'];

async function startServer(root, args = []) {
  const server = spawn(join(buildDir, 'quorin-test-server'), ['--root', root, ...args], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const { value: line } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  return { server, origin: `http://127.0.0.1:${Number(line)}` };
}

// Runs `calls` ([cmd, args] pairs) in the page at once; each answer comes back as { ok: value }
// (a long text as its digest) or { err: text }.
async function invokeAll(program, calls) {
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

describe('answers to the page', () => {
  let program;
  let folder;
  let fast;
  let slow;
  const fetchOf = (server, file) => ['fetch_remote_json', { url: `${server.origin}/${file}` }];
  const fetched = (file) => ({ ok: digest(FILES[file]) });

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'quorin-answers-'));
    for (const [name, text] of Object.entries(FILES)) writeFileSync(join(folder, name), text);
    fast = await startServer(folder);
    slow = await startServer(folder, THROTTLES.flatMap((fault) => ['--fault', fault]));
    program = await Program.launch();
    await program.pageLoaded();
  });
  after(async () => {
    // A program that ended by itself (a crash, a sanitizer's report) says why.
    if (program?.exitCode() !== null) process.stderr.write(program.report());
    await program?.quit();
    fast?.server.kill();
    slow?.server.kill();
    rmSync(folder, { recursive: true, force: true });
  });

  async function expectEverythingAnswered(what) {
    const answers = await invokeAll(program, [
      ['greet', { name: '答' }],
      fetchOf(fast, 'large.json'),
      ['get_download_tasks', {}],
      ['no_such_command', {}],
      ['plugin:app|name', {}],
    ]);
    assert.deepEqual(
      answers,
      [
        { ok: 'Hello, 答! Welcome to the app center.' },
        fetched('large.json'),
        { ok: [] },
        { err: 'Command no_such_command not found' },
        { ok: '澜岳应用中心' },
      ],
      what,
    );
  }

  it('come whole when several large ones come at once', async () => {
    const answers = await invokeAll(program, Array(4).fill(fetchOf(fast, 'large.json')));
    assert.deepEqual(answers, Array(4).fill(fetched('large.json')));
  });

  it('still come after a quiet spell', async () => {
    await sleep(QUIET_SPELL_MS);
    await expectEverythingAnswered('after the quiet spell');
  });

  it('come whole long after their call', async () => {
    assert.deepEqual(await invokeAll(program, [fetchOf(slow, 'late.json')]), [fetched('late.json')]);
    await expectEverythingAnswered('after the late answer');
  });

  it('still come after many reloads and another quiet spell', async () => {
    for (let i = 0; i < RELOADS; i++) {
      // Each page starts a few calls and is gone before some of them are answered.
      await program.driver.executeScript(
        `window.__QUORIN_BRIDGE__.invoke(...arguments[0]).catch(() => {});
         window.__QUORIN_BRIDGE__.invoke('greet', { name: 'gone' }).catch(() => {});
         location.reload();`,
        fetchOf(fast, 'large.json'),
      );
      await program.pageLoaded();
    }
    await sleep(QUIET_SPELL_MS);
    await expectEverythingAnswered('after the reloads');
  });

  it('go only to the page that made the call', async () => {
    // Each page numbers its calls from 1: the old page's late answer comes while the new page
    // waits for calls of the same numbers, and must not be taken for one of them.
    await program.driver.executeScript(
      `window.__QUORIN_BRIDGE__.invoke(...arguments[0]).catch(() => {});
       location.reload();`,
      fetchOf(slow, 'old-page.json'),
    );
    await program.pageLoaded();
    const answers = await invokeAll(program, Array(40).fill(fetchOf(slow, 'new-page.json')));
    assert.deepEqual(answers, Array(40).fill(fetched('new-page.json')));
  });

  it('refuse at once a message the core cannot read', async () => {
    const refusals = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const handler = window.webkit.messageHandlers.quorin;
      Promise.all(arguments[0].map((message) => handler.postMessage(message).then(
        (value) => ({ answered: value ?? null }), (error) => ({ refused: error.message }))))
        .then(done);`, [{ cmd: 'greet' }, '{"cmd": 1}', '{"cmd": "greet", "args": {"name": "x"}}']);
    assert.deepEqual(refusals, [
      { refused: 'a page call needs a command name' },
      { refused: 'a page call needs a command name' },
      { refused: 'a page call needs its page and call number' },
    ]);
    await expectEverythingAnswered('after the refusals');
  });

  it('reach no callback of a new page from a listener of the page before it', async () => {
    // Callback ids start again at 1 in each page, so an old page's listener would otherwise
    // call the new page's callback of the same id.
    const oldHandler = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const bridge = window.__QUORIN_BRIDGE__;
      const handler = bridge.registerCallback(() => {});
      bridge.invoke('plugin:event|listen', { event: 'e2e_answers', target: { kind: 'Any' }, handler })
        .then(() => done(handler), (error) => done({ error: String(error) }));`);
    await program.driver.navigate().refresh();
    await program.pageLoaded();
    const heard = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const bridge = window.__QUORIN_BRIDGE__;
      const heard = [];
      while (bridge.registerCallback((message) => heard.push(message)) < arguments[0]);
      const own = bridge.registerCallback(() => done([...heard, 'own']));
      bridge.invoke('plugin:event|listen', { event: 'e2e_answers', target: { kind: 'Any' }, handler: own })
        .then(() => bridge.invoke('plugin:event|emit', { event: 'e2e_answers', payload: 1 }))
        .catch((error) => done({ error: String(error) }));`, oldHandler);
    assert.deepEqual(heard, ['own']);
  });
});
