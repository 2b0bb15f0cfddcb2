// The menu a right click in a text field keeps: WebKit's own menu for the field, with the
// browser's items and the spelling and input-method ones, cut down to the clipboard's.
#include "shell/gtk/context_menu.hpp"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <vector>

namespace quorin::shell::gtk {
namespace {

using Actions = std::vector<WebKitContextMenuAction>;
// Stands for a separator in a list of actions, whose own action is none.
constexpr WebKitContextMenuAction kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

Actions kept_of(const Actions& offered) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (WebKitContextMenuAction action : offered) {
        webkit_context_menu_append(
            menu, action == kSeparator ? webkit_context_menu_item_new_separator()
                                       : webkit_context_menu_item_new_from_stock_action(action));
    }
    keep_clipboard_items(menu);
    Actions kept;
    for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
        kept.push_back(
            webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(at->data)));
    }
    g_object_unref(menu);
    return kept;
}

TEST(ContextMenu, KeepsTheClipboardsItemsOnly) {
    struct Case {
        const char* name;
        Actions offered;
        Actions kept;
    };
    const Case cases[] = {
        {"the browser's menu",
         {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
          WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
         {}},
        {"a text field's menu",
         {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
          kSeparator, WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
          WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, WEBKIT_CONTEXT_MENU_ACTION_UNICODE, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
         {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
          WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL}},
        {"separators in a row, first and last",
         {kSeparator, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_RELOAD, WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
          kSeparator},
         {WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator,
          WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT}},
        {"an empty menu", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(kept_of(c.offered), c.kept) << c.name;
}

}  // namespace
}  // namespace quorin::shell::gtk
