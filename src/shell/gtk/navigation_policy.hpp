#pragma once
// Keeps a web view on the program's own page. The bridge is placed in every top-level page, so
// a page of another origin must never become the view's page; links to other origins go to
// the desktop's default handler instead (the opener's link script).
typedef struct _WebKitWebView WebKitWebView;

namespace quorin::shell::gtk {

// Refuses every navigation of `view` to an origin other than the embedded page's. WebKit asks
// alike for the top frame and for inner frames and does not say which; the page has no inner
// frames, so none of another origin is lost.
void keep_on_own_origin(WebKitWebView* view);

}  // namespace quorin::shell::gtk
