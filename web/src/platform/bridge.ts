// The page's side of the bridge to the core. The core injects `window.__QUORIN_BRIDGE__`
// before any page script runs; everything in src/platform/ is built on it.
//
// - invoke(cmd, args): one call, answered once: resolved with the JSON answer, rejected with
//   the error text (a string).
// - registerCallback(fn) / unregisterCallback(id): a page function the core may call later
//   (event listeners); the core calls it through deliver(page, id, payload), which passes it
//   on to dispatchCallback(id, payload) in the page it was registered in only.
// - Events: listen(event, fn) registers a callback and invokes "plugin:event|listen" with
//   { event, target: { kind: "Any" }, handler: callbackId }, answered with the listener's id;
//   each emission reaches fn as { event, id, payload }. "plugin:event|unlisten" takes
//   { event, eventId }.
// - window.__QUORIN_OS__ holds the OS values placed before the page's scripts run.

export interface QuorinBridge {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  registerCallback(fn: (payload: unknown) => void): number;
  unregisterCallback(id: number): void;
  dispatchCallback(id: number, payload: unknown): void;
}

export interface QuorinOsInfo {
  platform: string;
  version: string;
  os_type: string;
  family: string;
  arch: string;
  exe_extension: string;
  eol: string;
}

declare global {
  interface Window {
    __QUORIN_BRIDGE__?: QuorinBridge;
    __QUORIN_OS__?: QuorinOsInfo;
  }
}

export function bridge(): QuorinBridge {
  const b = window.__QUORIN_BRIDGE__;
  if (!b) throw new Error('the core bridge is not available');
  return b;
}

export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return bridge().invoke(cmd, args) as Promise<T>;
}
