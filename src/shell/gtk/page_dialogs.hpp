#pragma once
// The page's own alert, confirm and prompt (those no page script of ours replaces, such as the
// copy-count question): asked in the program's message boxes under the window's title. WebKit's
// own boxes would be titled with the page's address ("JavaScript - app://localhost/...").
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace quorin::shell::gtk {

// From now on every alert, confirm and prompt of `view`'s pages is asked in a box titled
// `title` over the view's window, with the page's text, a prompt's default text in its field,
// and "确定" (and, but for an alert, "取消"). The page waits for the answer, as it waits for
// any of these; "取消" or a box closed otherwise answers a confirm false and a prompt null.
void ask_page_dialogs_in_own_boxes(WebKitWebView* view, std::string title);

}  // namespace quorin::shell::gtk
