// The page keeps getting whole answers from the core through what wore the bridge down before:
// several answers of a few MiB at once, quiet spells in which WebKit lets its own script context
// go, an answer that comes long after its call, and many reloads of the page. The sanitizer
// suite runs this file against the sanitizer build of the program too.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import {
  QUIET_SPELL_MS,
  everyKindOfCall,
  fetched,
  invokeAll,
  reloadAfter,
  reloadWithCallsInFlight,
  startFileServers,
} from '../support/answers.js';
import { Program, sleep } from '../support/program.js';

const RELOADS = 60;

describe('answers to the page', () => {
  let program;
  let servers;
  let fetchOf;

  before(async () => {
    servers = await startFileServers();
    fetchOf = servers.fetchOf;
    program = await Program.launch();
    await program.pageLoaded();
  });
  after(async () => {
    // A program that ended by itself (a crash, a sanitizer's report) says why.
    if (program?.exitCode() !== null) process.stderr.write(program.report());
    await program?.quit();
    servers?.stop();
  });

  async function expectEverythingAnswered(what) {
    const { calls, answers } = everyKindOfCall(fetchOf);
    assert.deepEqual(await invokeAll(program, calls), answers, what);
  }

  it('come whole when several large ones come at once', async () => {
    const answers = await invokeAll(program, Array(4).fill(fetchOf('fast', 'large.json')));
    assert.deepEqual(answers, Array(4).fill(fetched('large.json')));
  });

  it('still come after a quiet spell', async () => {
    await sleep(QUIET_SPELL_MS);
    await expectEverythingAnswered('after the quiet spell');
  });

  it('come whole long after their call', async () => {
    assert.deepEqual(await invokeAll(program, [fetchOf('slow', 'late.json')]), [fetched('late.json')]);
    await expectEverythingAnswered('after the late answer');
  });

  it('still come after many reloads and another quiet spell', async () => {
    await reloadWithCallsInFlight(program, fetchOf, RELOADS);
    await sleep(QUIET_SPELL_MS);
    await expectEverythingAnswered('after the reloads');
  });

  it('go only to the page that made the call', async () => {
    // Each page numbers its calls from 1: the old page's late answer comes while the new page
    // waits for calls of the same numbers, and must not be taken for one of them.
    await reloadAfter(
      program,
      "window.__QUORIN_BRIDGE__.invoke(...arguments[0]).catch(() => {});",
      fetchOf('slow', 'old-page.json'),
    );
    const answers = await invokeAll(program, Array(40).fill(fetchOf('slow', 'new-page.json')));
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
