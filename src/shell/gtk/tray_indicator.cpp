#include "shell/gtk/tray_indicator.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <system_error>

namespace quorin::shell::gtk {

namespace {

struct MenuChoice {
    std::function<void(const std::string&)> handler;
    std::string id;
};

Result<std::string> write_icon(const std::filesystem::path& dir, const TraySpec& spec) {
    if (spec.icon_rgba.size() != std::size_t(spec.icon_width) * spec.icon_height * 4 ||
        spec.icon_width == 0) {
        return fail("the tray icon has no image");
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) return fail("cannot create " + dir.string() + ": " + error.message());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(spec.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 int(spec.icon_width), int(spec.icon_height),
                                                 int(spec.icon_width) * 4, nullptr, nullptr);
    const std::string name = "quorin-tray-" + spec.id;
    const std::string path = (dir / (name + ".png")).string();
    GError* save_error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &save_error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        std::string message = "cannot write the tray icon: " + std::string(save_error->message);
        g_error_free(save_error);
        return fail(message);
    }
    return name;
}

}  // namespace

Result<void> TrayIndicator::create_tray(TraySpec spec) {
    if (created_) return fail("the tray icon exists already");
    auto icon_name = write_icon(icon_dir_, spec);
    if (!icon_name) return fail(icon_name.error());

    GtkWidget* menu = gtk_menu_new();
    for (const auto& item : spec.menu) {
        GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
        g_signal_connect_data(
            entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                auto* choice = static_cast<MenuChoice*>(data);
                if (choice->handler) choice->handler(choice->id);
            }),
            new MenuChoice{spec.on_menu_event, item.id},
            [](gpointer data, GClosure*) { delete static_cast<MenuChoice*>(data); },
            GConnectFlags(0));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    }
    gtk_widget_show_all(menu);

    AppIndicator* indicator = app_indicator_new(("quorin-" + spec.id).c_str(), icon_name->c_str(),
                                                APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_icon_theme_path(indicator, icon_dir_.c_str());
    app_indicator_set_icon_full(indicator, icon_name->c_str(), spec.tooltip.c_str());
    // The StatusNotifierItem protocol has no tooltip of its own here; hosts show the title.
    app_indicator_set_title(indicator, spec.tooltip.c_str());
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    g_signal_connect(indicator, "connection-changed",
                     G_CALLBACK(+[](AppIndicator*, gboolean connected, gpointer data) {
                         static_cast<TrayIndicator*>(data)->connected_ = connected;
                     }),
                     this);
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    gboolean connected = FALSE;
    g_object_get(indicator, "connected", &connected, nullptr);
    connected_ = connected;
    created_ = true;  // the indicator lives as long as the process
    return {};
}

}  // namespace quorin::shell::gtk
