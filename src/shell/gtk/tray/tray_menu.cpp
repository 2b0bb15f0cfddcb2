#include "shell/gtk/tray/tray_menu.hpp"

#include <gtk/gtk.h>
#include <libdbusmenu-glib/dbusmenu-glib.h>

#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

struct MenuChoice {
    std::function<void(const std::string&)> handler;
    std::string id;
};

// Connects `signal` of `instance` to the handler for `id`; the closure owns its choice.
template <class Callback>
void on_choice_signal(gpointer instance, const char* signal, Callback callback,
                      const std::function<void(const std::string&)>& handler,
                      const std::string& id) {
    g_signal_connect_data(
        instance, signal, G_CALLBACK(callback), new MenuChoice{handler, id},
        [](gpointer data, GClosure*) { delete static_cast<MenuChoice*>(data); }, GConnectFlags(0));
}

void choose(gpointer data) {
    auto* choice = static_cast<MenuChoice*>(data);
    util::run_guarded("tray menu", [choice] {
        if (choice->handler) choice->handler(choice->id);
    });
}

}  // namespace

TrayMenu::TrayMenu(const std::vector<TrayMenuItem>& items,
                   std::function<void(const std::string& item_id)> on_choice,
                   const std::string& object_path)
    : server_(dbusmenu_server_new(object_path.c_str())), popup_(gtk_menu_new()) {
    g_object_ref_sink(popup_);
    DbusmenuMenuitem* root = dbusmenu_menuitem_new();
    for (const auto& item : items) {
        // A "clicked" event from the host activates the entry.
        DbusmenuMenuitem* entry = dbusmenu_menuitem_new();
        dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL, item.text.c_str());
        on_choice_signal(
            entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
            +[](DbusmenuMenuitem*, guint, gpointer data) { choose(data); }, on_choice, item.id);
        dbusmenu_menuitem_child_append(root, entry);
        g_object_unref(entry);

        GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
        on_choice_signal(
            widget, "activate", +[](GtkMenuItem*, gpointer data) { choose(data); }, on_choice,
            item.id);
        gtk_menu_shell_append(GTK_MENU_SHELL(popup_), widget);
    }
    gtk_widget_show_all(popup_);
    dbusmenu_server_set_root(server_, root);
    g_object_unref(root);
}

TrayMenu::~TrayMenu() {
    g_object_unref(server_);
    gtk_widget_destroy(popup_);
    g_object_unref(popup_);
}

void TrayMenu::popup(int x, int y) {
    // The request comes over D-Bus, not from an event of ours. The menu needs one to take the
    // pointer and the keyboard (so that a click elsewhere or Escape closes it): a button
    // press at the screen's coordinates on the root window stands in for it.
    GdkWindow* root = gdk_get_default_root_window();
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.window = GDK_WINDOW(g_object_ref(root));
    press->button.time = GDK_CURRENT_TIME;
    press->button.button = GDK_BUTTON_SECONDARY;
    press->button.x_root = x;
    press->button.y_root = y;
    gdk_event_set_device(
        press, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root))));
    const GdkRectangle at = {x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(popup_), root, &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, press);
    gdk_event_free(press);
}

}  // namespace quorin::shell::gtk
