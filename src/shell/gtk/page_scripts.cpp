#include "shell/gtk/page_scripts.hpp"

namespace quorin::shell::gtk {

std::string_view bridge_script() {
    // A call goes out as JSON text with its number and this page's token; its answer comes back
    // as a script that calls answer() with the envelope's text, {ok, value} or {ok, error}, so
    // that a rejection carries the core's error text itself, not an Error object wrapped around
    // it. The message's own reply only ever refuses a message the core cannot read. An event
    // comes through deliver(), addressed with the token of the page its listener came from.
    return R"js((() => {
  if (window.__QUORIN_BRIDGE__) return;
  const handler = window.webkit.messageHandlers.quorin;
  const callbacks = new Map();
  const calls = new Map();
  const page = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(36)).join('-');
  let nextCallbackId = 1;
  let nextCallId = 1;
  const bridge = {
    invoke(cmd, args) {
      return new Promise((resolve, reject) => {
        const call = nextCallId++;
        const message = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args, page, call });
        calls.set(call, { resolve, reject });
        handler.postMessage(message).catch((error) => {
          calls.delete(call);
          reject(error instanceof Error ? error.message : String(error));
        });
      });
    },
    answer(to, call, envelope) {
      const pending = to === page && calls.get(call);
      if (!pending) return;
      calls.delete(call);
      let answer;
      try {
        answer = JSON.parse(envelope);
      } catch {
        pending.reject("the core's answer is not JSON");
        return;
      }
      if (answer.ok) pending.resolve(answer.value);
      else pending.reject(answer.error);
    },
    registerCallback(fn) {
      const id = nextCallbackId++;
      callbacks.set(id, fn);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    dispatchCallback(id, payload) {
      const fn = callbacks.get(id);
      if (fn) fn(payload);
    },
    deliver(to, id, payload) {
      if (to === page) bridge.dispatchCallback(id, payload);
    },
  };
  Object.defineProperty(window, '__QUORIN_BRIDGE__', { value: Object.freeze(bridge) });
})();
)js";
}

}  // namespace quorin::shell::gtk
