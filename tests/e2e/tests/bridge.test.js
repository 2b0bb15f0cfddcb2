// Page calls across the bridge: the program's own commands, the access check, the services.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Program, buildDir, waitFor } from '../support/program.js';

// The loopback test server of the fetch tests, on an ephemeral port.
async function startTestServer(args = ['--generate', '/file.bin=70000:3']) {
  const server = spawn(join(buildDir, 'quorin-test-server'), args, {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [line] = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next()
    .then(({ value }) => [value]);
  return { server, port: Number(line), origin: `http://127.0.0.1:${Number(line)}` };
}

// The connections the server on `port` holds open, as the system counts them.
function openConnections(port) {
  const lines = execFileSync('ss', ['-Htn', 'state', 'established', `( sport = :${port} )`], {
    encoding: 'utf8',
  });
  return lines.split('\n').filter(Boolean).length;
}

describe('page calls', () => {
  let program;
  before(async () => {
    program = await Program.launch();
  });
  after(() => program.quit());

  it('answer the program\'s own commands, with the decoder\'s texts for bad arguments', async () => {
    const cases = [
      ['greet', { name: 'e2e' }, (answer) => typeof answer.ok === 'string' && answer.ok.includes('e2e')],
      ['greet', { name: 5 }, (answer) =>
        answer.err === 'invalid args `name` for command `greet`: invalid type: integer `5`, expected a string'],
      ['get_download_tasks', {}, (answer) => Array.isArray(answer.ok) && answer.ok.length === 0],
      ['no_such_command', {}, (answer) => answer.err === 'Command no_such_command not found'],
    ];
    for (const [cmd, args, check] of cases) {
      const answer = await program.invoke(cmd, args);
      assert.ok(check(answer), `${cmd} ${JSON.stringify(args)} → ${JSON.stringify(answer)}`);
    }
  });

  it('let granted services run and refuse keys outside the grant', async () => {
    assert.deepEqual(await program.invoke('plugin:app|name'), { ok: '澜岳应用中心' });
    assert.deepEqual(await program.invoke('plugin:app|identifier'), { ok: 'com.quorin.app' });
    const locale = await program.invoke('plugin:os|locale');
    assert.ok('ok' in locale, JSON.stringify(locale));
    for (const key of [
      'plugin:fs|write_file',
      'plugin:opener|open_path',
      'plugin:os|hostname',
      'plugin:window|set_title',
    ]) {
      assert.deepEqual(await program.invoke(key, {}), { err: `Command ${key} not allowed by ACL` });
    }
  });

  it('place the OS facts on the page before its scripts run', async () => {
    const os = await program.driver.executeScript('return window.__QUORIN_OS__');
    assert.equal(os.platform, 'linux');
    assert.equal(os.family, 'unix');
  });

  it('deliver an event to a listener of the page', async () => {
    const payload = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const bridge = window.__QUORIN_BRIDGE__;
      const handler = bridge.registerCallback((message) => done(message));
      bridge.invoke('plugin:event|listen', { event: 'e2e_ping', target: { kind: 'Any' }, handler })
        .then(() => bridge.invoke('plugin:event|emit', { event: 'e2e_ping', payload: { n: 1 } }))
        .catch((error) => done({ error: String(error) }));`);
    assert.equal(payload.event, 'e2e_ping');
    assert.deepEqual(payload.payload, { n: 1 });
  });

  it('fetch a loopback address through the HTTP service', async () => {
    const { server, origin } = await startTestServer();
    try {
      const result = await program.driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const bridge = window.__QUORIN_BRIDGE__;
        (async () => {
          const rid = await bridge.invoke('plugin:http|fetch', { clientConfig: {
            method: 'GET', url: arguments[0] + '/file.bin', headers: [['Accept', '*/*']], data: null } });
          const head = await bridge.invoke('plugin:http|fetch_send', { rid });
          let size = 0;
          for (;;) {
            const piece = await bridge.invoke('plugin:http|fetch_read_body', { rid });
            if (piece.done) break;
            size += atob(piece.data).length;
          }
          return { status: head.status, size };
        })().then(done, (error) => done({ error: String(error) }));`, origin);
      assert.deepEqual(result, { status: 200, size: 70000 });
    } finally {
      server.kill();
    }
  });

  it('end the HTTP requests of a page that is reloaded', async () => {
    const { server, port, origin } = await startTestServer(
      ['--generate', '/quiet.bin=1M:5', '--fault', '/quiet.bin=stall:1000']);
    try {
      // The server sends 1000 bytes and then nothing: the page is left waiting for more.
      const received = await program.driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const bridge = window.__QUORIN_BRIDGE__;
        (async () => {
          const rid = await bridge.invoke('plugin:http|fetch', { clientConfig: {
            method: 'GET', url: arguments[0] + '/quiet.bin', headers: [], data: null } });
          await bridge.invoke('plugin:http|fetch_send', { rid });
          let size = 0;
          while (size < 1000) size += atob((await bridge.invoke('plugin:http|fetch_read_body', { rid })).data).length;
          bridge.invoke('plugin:http|fetch_read_body', { rid }).catch(() => {});
          return size;
        })().then(done, (error) => done({ error: String(error) }));`, origin);
      assert.equal(received, 1000);
      assert.equal(openConnections(port), 1);
      await program.driver.navigate().refresh();
      await program.pageLoaded();
      await waitFor(() => openConnections(port) === 0, { what: 'the old page\'s request to end' });
    } finally {
      server.kill();
    }
  });
});

describe('local storage', () => {
  it('survives a restart of the program', async () => {
    const first = await Program.launch();
    await first.driver.executeScript("localStorage.setItem('e2e', 'kept')");
    await first.invoke('quit_app').catch(() => {});
    assert.equal(await first.waitForExit(), 0);
    await first.quit();

    const second = await Program.launch({ home: first.home });
    try {
      assert.equal(await second.driver.executeScript("return localStorage.getItem('e2e')"), 'kept');
    } finally {
      await second.quit();
    }
  });
});
