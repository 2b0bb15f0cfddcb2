#include "shell/gtk/page_scripts.hpp"

namespace quorin::shell::gtk {

std::string_view bridge_script() {
    // Each answer arrives as {ok, value} or {ok, error} so that a rejection carries the
    // core's error text itself, not an Error object wrapped around it.
    return R"js((() => {
  if (window.__QUORIN_BRIDGE__) return;
  const handler = window.webkit.messageHandlers.quorin;
  const callbacks = new Map();
  let nextCallbackId = 1;
  const bridge = {
    invoke(cmd, args) {
      const message = { cmd: String(cmd), args: args === undefined ? {} : args };
      return handler.postMessage(message).then((answer) =>
        answer.ok ? answer.value : Promise.reject(answer.error));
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
  };
  Object.defineProperty(window, '__QUORIN_BRIDGE__', { value: Object.freeze(bridge) });
})();
)js";
}

}  // namespace quorin::shell::gtk
