#pragma once
// The tray icon as a StatusNotifierItem of our own, with its menu exported through
// libdbusmenu. The host's primary click reaches the program as Activate, so the menu opens on
// the host's menu button only: TraySpec::menu_on_left_click cannot be had together with the
// left-click handler on this interface, and is not followed.
#include <atomic>
#include <functional>
#include <memory>

#include "shell/gtk/tray/status_notifier_item.hpp"
#include "shell/gtk/tray/tray_menu.hpp"
#include "shell/tray.hpp"

namespace quorin::shell::gtk {

class StatusNotifierTray final : public TrayHost {
  public:
    Result<void> create_tray(TraySpec spec) override;

    // Whether a watcher lists the icon now. Without one, hiding the window would lose it.
    bool connected() const { return connected_; }

    // Called on the main loop whenever `connected` changes.
    void set_connection_listener(std::function<void(bool connected)> listener) {
        connection_listener_ = std::move(listener);
    }

  private:
    void on_request(tray::ItemRequest request, int x, int y);

    TraySpec spec_;
    std::unique_ptr<TrayMenu> menu_;
    std::unique_ptr<StatusNotifierItem> item_;
    tray::StatusNotifierClicks clicks_;
    std::function<void(bool)> connection_listener_;
    std::atomic<bool> connected_{false};
    bool created_ = false;
};

}  // namespace quorin::shell::gtk
