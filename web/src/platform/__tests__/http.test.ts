import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';

import { fetch } from '../http';
import { installFakeBridge } from './fakeBridge';

const base64 = (text: string) => btoa(text);

// The engine's collector, to show what the page does with a response nobody holds any more: a
// context made once the flag is set has it as its global `gc`.
setFlagsFromString('--expose-gc');
const collectGarbage = runInNewContext('gc') as () => void;

// The tests' own objects, by name, once the collector has taken them and run their finalizers.
const finalized = new Set<string>();
const probes = new FinalizationRegistry<string>((name) => finalized.add(name));

// Made in a function of its own, so that no frame of the caller's keeps it.
function dropObject(name: string) {
  probes.register({}, name);
}

// Collects until the object registered as `name` is finalized; fails when it never is, for a
// test that waits on it proves nothing then.
async function collectUntilFinalized(name: string) {
  for (let turn = 0; turn < 50 && !finalized.has(name); turn += 1) {
    collectGarbage();
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  if (!finalized.has(name)) throw new Error(`${name} was never collected`);
}

// V8 runs the finalizers registry by registry, in the order their objects were found dead: once
// an object that died after `name` is finalized, every finalizer of `name` has run, the page's
// own among them.
async function collectUntilEveryFinalizerRan(name: string) {
  await collectUntilFinalized(name);
  dropObject(`an object dropped after ${name}`);
  await collectUntilFinalized(`an object dropped after ${name}`);
}

// A core HTTP service that answers one request with the given head and body pieces.
function serve(head: { status: number; headers?: [string, string][] }, pieces: string[]) {
  const queue = [...pieces];
  return installFakeBridge({
    'plugin:http|fetch': () => 7,
    'plugin:http|fetch_send': () => ({
      status: head.status,
      statusText: 'Status',
      headers: head.headers ?? [],
      url: 'http://127.0.0.1:9/final',
      rid: 7,
    }),
    'plugin:http|fetch_read_body': () =>
      queue.length > 0 ? { data: queue.shift(), done: false } : { data: '', done: true },
    'plugin:http|fetch_cancel': () => null,
  });
}

describe('fetch through the core', () => {
  it('sends the request as the service reads it', async () => {
    const bridge = serve({ status: 200 }, []);
    await fetch('http://127.0.0.1:9/file', {
      method: 'post',
      headers: { Accept: '*/*', 'User-Agent': 'Quillpost/1.0' },
      body: 'hi',
      connectTimeout: 500,
    });
    expect(bridge.calls[0]).toEqual({
      cmd: 'plugin:http|fetch',
      args: {
        clientConfig: {
          method: 'POST',
          url: 'http://127.0.0.1:9/file',
          headers: [
            ['accept', '*/*'],
            ['content-type', 'text/plain;charset=UTF-8'],
            ['user-agent', 'Quillpost/1.0'],
          ],
          data: [104, 105],
          connectTimeout: 500,
          maxRedirections: undefined,
          proxy: undefined,
        },
      },
    });
    expect(bridge.calls[1]).toEqual({ cmd: 'plugin:http|fetch_send', args: { rid: 7 } });
  });

  it('streams the body piece by piece into a standard Response', async () => {
    serve({ status: 200, headers: [['Content-Length', '11']] }, [
      base64('hello '),
      '',
      base64('world'),
    ]);
    const response = await fetch('http://127.0.0.1:9/file');
    expect(response.status).toBe(200);
    expect(response.ok).toBe(true);
    expect(response.headers.get('content-length')).toBe('11');
    expect(response.url).toBe('http://127.0.0.1:9/final');

    const reader = response.body!.getReader();
    const chunks: string[] = [];
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      chunks.push(new TextDecoder().decode(value));
    }
    expect(chunks).toEqual(['hello ', 'world']);
  });

  it.each([204, 205, 304])('gives a %i response no body and frees the request', async (status) => {
    const bridge = serve({ status }, [base64('ignored')]);
    const response = await fetch('http://127.0.0.1:9/none');
    expect(response.body).toBeNull();
    expect(bridge.calls.map((call) => call.cmd)).toContain('plugin:http|fetch_cancel');
  });

  it('rejects with the core error text when the request fails', async () => {
    installFakeBridge({
      'plugin:http|fetch': () => 3,
      'plugin:http|fetch_send': () => {
        throw "Couldn't connect to server";
      },
    });
    await expect(fetch('http://127.0.0.1:1/')).rejects.toBe("Couldn't connect to server");
  });

  it('cancels the transfer when the signal aborts', async () => {
    const bridge = installFakeBridge({
      'plugin:http|fetch': () => 5,
      'plugin:http|fetch_send': () =>
        ({ status: 200, statusText: 'OK', headers: [], url: 'http://127.0.0.1:9/', rid: 5 }),
      'plugin:http|fetch_read_body': () => new Promise(() => {}),
      'plugin:http|fetch_cancel': () => null,
    });
    const controller = new AbortController();
    await fetch('http://127.0.0.1:9/', { signal: controller.signal });
    controller.abort();
    expect(bridge.calls[bridge.calls.length - 1]).toEqual({ cmd: 'plugin:http|fetch_cancel', args: { rid: 5 } });
    await expect(fetch('http://127.0.0.1:9/', { signal: controller.signal })).rejects.toThrow(
      'aborted',
    );
  });

  it('cancels a request whose signal aborts while the core starts it', async () => {
    const controller = new AbortController();
    const bridge = installFakeBridge({
      'plugin:http|fetch': () => {
        controller.abort();
        return 4;
      },
      'plugin:http|fetch_cancel': () => null,
    });
    await expect(fetch('http://127.0.0.1:9/', { signal: controller.signal })).rejects.toThrow('aborted');
    expect(bridge.calls.map((call) => call.cmd)).toEqual(['plugin:http|fetch', 'plugin:http|fetch_cancel']);
    expect(bridge.calls[1].args).toEqual({ rid: 4 });
  });

  it('cancels the transfer of a response dropped before its body was read', async () => {
    const bridge = serve({ status: 200 }, [base64('never read')]);
    await (async () => {
      await fetch('http://127.0.0.1:9/file');
    })();
    const cancelled = () => bridge.calls.some((call) => call.cmd === 'plugin:http|fetch_cancel' && call.args.rid === 7);
    for (let turn = 0; turn < 50 && !cancelled(); turn += 1) {
      collectGarbage();
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    expect(bridge.calls).toContainEqual({ cmd: 'plugin:http|fetch_cancel', args: { rid: 7 } });
  });

  it('leaves a body read to its end alone when the response is collected', async () => {
    const bridge = serve({ status: 200 }, [base64('all of it')]);
    await (async () => {
      const response = await fetch('http://127.0.0.1:9/file');
      probes.register(response.body!, 'the body');
      expect(await response.text()).toBe('all of it');
    })();
    await collectUntilEveryFinalizerRan('the body');
    expect(bridge.calls).not.toContainEqual({ cmd: 'plugin:http|fetch_cancel', args: { rid: 7 } });
  });
});
