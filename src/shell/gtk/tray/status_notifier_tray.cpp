#include "shell/gtk/tray/status_notifier_tray.hpp"

#include <gtk/gtk.h>

namespace quorin::shell::gtk {

namespace {

constexpr const char* kMenuPath = "/StatusNotifierItem/Menu";

// The desktop's double-click time, which the user may change while the program runs.
std::chrono::milliseconds double_click_time() {
    int ms = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
    return std::chrono::milliseconds(ms);
}

}  // namespace

Result<void> StatusNotifierTray::create_tray(TraySpec spec) {
    if (created_) return fail("the tray icon exists already");
    auto pixmap = tray::icon_pixmap_from_rgba(spec.icon_width, spec.icon_height, spec.icon_rgba);
    if (!pixmap) return fail(pixmap.error());
    spec_ = std::move(spec);
    created_ = true;

    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        // No session bus, so no tray host either: the program goes on without an icon.
        g_error_free(error);
        return {};
    }
    menu_ = std::make_unique<TrayMenu>(spec_.menu, spec_.on_menu_event, kMenuPath);
    ItemHandlers handlers;
    handlers.on_request = [this](tray::ItemRequest request, int x, int y) {
        on_request(request, x, y);
    };
    handlers.on_registered = [this](bool registered) {
        connected_ = registered;
        if (connection_listener_) connection_listener_(registered);
    };
    item_ = std::make_unique<StatusNotifierItem>(
        ItemProperties{spec_.id, spec_.tooltip, {std::move(*pixmap)}, kMenuPath},
        std::move(handlers));
    Result<void> started = item_->start(bus);
    g_object_unref(bus);
    return started;
}

void StatusNotifierTray::on_request(tray::ItemRequest request, int x, int y) {
    const auto now = tray::StatusNotifierClicks::Clock::now();
    const tray::ItemResponse response = clicks_.on_request(request, now, double_click_time());
    for (const auto& event : response.events) {
        if (spec_.on_icon_event) spec_.on_icon_event(event);
    }
    if (response.open_menu) menu_->popup(x, y);
}

}  // namespace quorin::shell::gtk
