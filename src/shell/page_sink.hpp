#pragma once
// The host's way into a page: calls a callback that the page registered with its bridge.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/bridge/invoke.hpp"

namespace quorin::shell {

class PageSink {
  public:
    virtual ~PageSink() = default;

    // Calls the page callback `handler_id` of the page `page` of the webview `webview_label`
    // with the JSON value `payload_json`. May be called from any thread; must not block: post to
    // the main loop and return. A webview, page or callback that no longer exists is ignored:
    // callback ids start again with each page, so the same id in a later page is another
    // callback.
    virtual void dispatch_callback(std::string_view webview_label, const PageRef& page,
                                   std::uint64_t handler_id, std::string payload_json) = 0;
};

}  // namespace quorin::shell
