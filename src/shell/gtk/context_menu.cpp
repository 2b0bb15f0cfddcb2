#include "shell/gtk/context_menu.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <vector>

#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

constexpr std::array kClipboardActions = {
    WEBKIT_CONTEXT_MENU_ACTION_CUT,    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,  WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
    WEBKIT_CONTEXT_MENU_ACTION_DELETE, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
};

bool is_clipboard_item(WebKitContextMenuItem* item) {
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    return std::find(kClipboardActions.begin(), kClipboardActions.end(), action) !=
           kClipboardActions.end();
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
    if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
    // Failed to sort the items: no menu rather than the browser's.
    return util::run_guarded_or("context menu", gboolean(TRUE), [menu] {
        keep_clipboard_items(menu);
        return gboolean(webkit_context_menu_get_n_items(menu) == 0);
    });
}

}  // namespace

void keep_clipboard_items(WebKitContextMenu* menu) {
    std::vector<WebKitContextMenuItem*> dropped;
    WebKitContextMenuItem* separator = nullptr;  // the last one since the last item kept
    bool kept_any = false;
    for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(at->data);
        if (webkit_context_menu_item_is_separator(item)) {
            if (separator != nullptr) dropped.push_back(separator);  // one in a row is enough
            separator = item;
        } else if (is_clipboard_item(item)) {
            if (separator != nullptr && !kept_any) dropped.push_back(separator);
            separator = nullptr;
            kept_any = true;
        } else {
            dropped.push_back(item);
        }
    }
    if (separator != nullptr) dropped.push_back(separator);
    // Removed once the list is walked: the menu lets go of each item as it goes.
    for (WebKitContextMenuItem* item : dropped) webkit_context_menu_remove(menu, item);
}

void keep_to_clipboard_menu(WebKitWebView* view) {
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace quorin::shell::gtk
