#pragma once
// The tray icon and its menu: created once by the setup step, then its handlers.
#include <string>

#include "shell/app_handle.hpp"
#include "shell/tray.hpp"

namespace quorin::app {

// The setup step: the menu "显示窗口", "隐藏窗口", "退出应用" and the icon "main" with the
// default window icon and the tooltip "澜岳应用下载助手". Fails with the tray's error.
Result<void> setup_tray(const shell::AppHandle& app);

// A left-button release toggles the window "main"; a double click shows and focuses it.
void on_tray_icon_event(const shell::AppHandle& app, const shell::TrayIconEvent& event);

// "show", "hide" and "quit".
void on_tray_menu_event(const shell::AppHandle& app, const std::string& item_id);

}  // namespace quorin::app
