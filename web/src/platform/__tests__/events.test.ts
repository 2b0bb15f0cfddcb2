import { describe, expect, it } from 'vitest';

import { listen } from '../events';
import { installFakeBridge } from './fakeBridge';

describe('listen', () => {
  it('delivers emissions to the handler until unlistened', async () => {
    const bridge = installFakeBridge({
      'plugin:event|listen': () => 42,
      'plugin:event|unlisten': () => null,
    });
    const seen: unknown[] = [];
    const unlisten = await listen<{ id: string }>('download_progress', (event) =>
      seen.push(event.payload),
    );

    const listenCall = bridge.calls[0];
    expect(listenCall.cmd).toBe('plugin:event|listen');
    expect(listenCall.args.event).toBe('download_progress');
    expect(listenCall.args.target).toEqual({ kind: 'Any' });
    const handlerId = listenCall.args.handler as number;

    bridge.dispatchCallback(handlerId, { event: 'download_progress', id: 42, payload: { id: 'a' } });
    unlisten();
    unlisten();
    bridge.dispatchCallback(handlerId, { event: 'download_progress', id: 42, payload: { id: 'b' } });

    expect(seen).toEqual([{ id: 'a' }]);
    expect(bridge.calls.filter((call) => call.cmd === 'plugin:event|unlisten')).toEqual([
      { cmd: 'plugin:event|unlisten', args: { event: 'download_progress', eventId: 42 } },
    ]);
  });

  it('leaves no callback behind when the subscription is refused', async () => {
    const bridge = installFakeBridge({
      'plugin:event|listen': () => {
        throw 'Command plugin:event|listen not allowed by ACL';
      },
    });
    await expect(listen('x', () => {})).rejects.toBe('Command plugin:event|listen not allowed by ACL');
    expect(bridge.callbacks.size).toBe(0);
  });
});
