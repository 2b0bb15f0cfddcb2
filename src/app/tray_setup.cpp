#include "app/tray_setup.hpp"

#include "config/application_context.hpp"

namespace quorin::app {

namespace {

constexpr const char* kMainWindow = "main";

// Errors of show, hide and focus are left alone: the tray reports nothing.
void show_and_focus(shell::AppBackend& backend) {
    (void)backend.show_window(kMainWindow);
    (void)backend.focus_window(kMainWindow);
}

}  // namespace

Result<void> setup_tray(const shell::AppHandle& app) {
    const auto icon = app.state<config::WindowIcon>();
    shell::TraySpec spec;
    spec.menu = {{"show", "显示窗口"}, {"hide", "隐藏窗口"}, {"quit", "退出应用"}};
    spec.id = "main";
    spec.tooltip = "澜岳应用下载助手";
    spec.icon_width = icon->width;
    spec.icon_height = icon->height;
    spec.icon_rgba = icon->rgba;
    spec.menu_on_left_click = true;
    spec.on_menu_event = [app](const std::string& id) { on_tray_menu_event(app, id); };
    spec.on_icon_event = [app](const shell::TrayIconEvent& event) {
        on_tray_icon_event(app, event);
    };
    return app.state<shell::TrayHost>()->create_tray(std::move(spec));
}

void on_tray_icon_event(const shell::AppHandle& app, const shell::TrayIconEvent& event) {
    using Kind = shell::TrayIconEvent::Kind;
    shell::AppBackend& backend = app.backend();
    const bool left_release = event.kind == Kind::Click &&
                              event.button == shell::TrayIconEvent::Button::Left &&
                              event.state == shell::TrayIconEvent::ButtonState::Released;
    if (left_release) {
        if (!backend.has_window(kMainWindow)) return;
        Result<bool> visible = backend.is_window_visible(kMainWindow);
        if (visible.ok() && *visible)
            (void)backend.hide_window(kMainWindow);
        else
            show_and_focus(backend);
    } else if (event.kind == Kind::DoubleClick) {
        if (backend.has_window(kMainWindow)) show_and_focus(backend);
    }
}

void on_tray_menu_event(const shell::AppHandle& app, const std::string& item_id) {
    shell::AppBackend& backend = app.backend();
    if (item_id == "show") {
        if (backend.has_window(kMainWindow)) show_and_focus(backend);
    } else if (item_id == "hide") {
        if (backend.has_window(kMainWindow)) (void)backend.hide_window(kMainWindow);
    } else if (item_id == "quit") {
        backend.request_exit(0);
    }
}

}  // namespace quorin::app
