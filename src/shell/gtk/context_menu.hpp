#pragma once
// The web view's own context menu. A desktop program shows no browser menu: its back, forward,
// stop and reload would act on the page behind the user's back (a reload throws the page's
// state away). The page's own secondary-click handling runs as before, since WebKit offers its
// menu only after the page's contextmenu listeners have had the event.
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitWebView WebKitWebView;

namespace quorin::shell::gtk {

// No menu anywhere but in a text field, where only the clipboard's items stay (cut, copy,
// paste, delete, select all).
void keep_to_clipboard_menu(WebKitWebView* view);

// Leaves in `menu` the clipboard's items only, with a separator only where one stood between two
// of them.
void keep_clipboard_items(WebKitContextMenu* menu);

}  // namespace quorin::shell::gtk
