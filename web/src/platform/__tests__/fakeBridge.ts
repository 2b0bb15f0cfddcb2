// A stand-in for window.__QUORIN_BRIDGE__ that answers only the commands a test names and
// fails loudly on any other call.
import type { QuorinBridge } from '../bridge';

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge extends QuorinBridge {
  calls: { cmd: string; args: Record<string, unknown> }[];
  callbacks: Map<number, (payload: unknown) => void>;
}

export function installFakeBridge(handlers: Record<string, Handler>): FakeBridge {
  const callbacks = new Map<number, (payload: unknown) => void>();
  let next = 1;
  const fake: FakeBridge = {
    calls: [],
    callbacks,
    invoke(cmd, args = {}) {
      const given = args as Record<string, unknown>;
      fake.calls.push({ cmd, args: given });
      const handler = handlers[cmd];
      if (!handler) return Promise.reject(new Error(`unexpected call ${cmd}`));
      try {
        return Promise.resolve(handler(given));
      } catch (error) {
        return Promise.reject(error);
      }
    },
    registerCallback(fn) {
      const id = next++;
      callbacks.set(id, fn);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    dispatchCallback(id, payload) {
      callbacks.get(id)?.(payload);
    },
  };
  Object.defineProperty(window, '__QUORIN_BRIDGE__', { value: fake, configurable: true });
  return fake;
}
