#pragma once
// The host's way into a page: calls a callback that the page registered with its bridge.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorin::shell {

class PageSink {
  public:
    virtual ~PageSink() = default;

    // Calls the page callback `handler_id` of the webview `webview_label` with the JSON value
    // `payload_json` (in the page: window.__QUORIN_BRIDGE__.dispatchCallback(id, payload)).
    // May be called from any thread; must not block: post to the main loop and return. A
    // webview or callback that no longer exists is ignored.
    virtual void dispatch_callback(std::string_view webview_label, std::uint64_t handler_id,
                                   std::string payload_json) = 0;
};

}  // namespace quorin::shell
