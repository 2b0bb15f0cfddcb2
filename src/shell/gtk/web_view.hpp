#pragma once
// The web view of a window: its process-wide context (data folder, our own scheme serving the
// embedded page, automation), the scripts placed in each page, and the page-call channel.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "shell/assets/asset_provider.hpp"
#include "shell/bridge/invoke.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace quorin::shell::gtk {

struct WebContextSettings {
    std::filesystem::path data_dir;  // local storage, IndexedDB, caches
    std::shared_ptr<const AssetProvider> assets;
    bool automation = false;
};

// One context for the process; our scheme is answered from `assets` on the main loop.
WebKitWebContext* create_web_context(const WebContextSettings& settings);

struct WebViewSettings {
    std::string label;
    std::string page_scripts;  // after the bridge script, at document start, top frame
    bool automation = false;
    // Each page call, on the main loop; the host answers through the call's responder.
    std::function<void(InvokeCall)> on_invoke;
    // Posts work to the main loop (answers come from any thread).
    std::function<void(std::function<void()>)> post;
    // A page took the place of the one before (a reload, another page): on the main loop,
    // before any call of the new page.
    std::function<void()> on_page_replaced;
};

// A new web view (a floating widget) on `context`.
WebKitWebView* create_web_view(WebKitWebContext* context, WebViewSettings settings);

// Calls the page callback `handler_id` of `page` with `payload_json` (page_call.hpp), on the
// main loop. Dropped without touching the view when the view has committed a page since; the
// page itself drops it when it is not `page` (one the view committed before the core heard).
void dispatch_page_callback(WebKitWebView* view, const PageRef& page, std::uint64_t handler_id,
                            const std::string& payload_json);

}  // namespace quorin::shell::gtk
