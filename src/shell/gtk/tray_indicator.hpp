#pragma once
// The tray icon as a StatusNotifierItem (libayatana-appindicator) with a GtkMenu.
#include <atomic>
#include <filesystem>
#include <functional>

#include "shell/tray.hpp"

namespace quorin::shell::gtk {

class TrayIndicator final : public TrayHost {
  public:
    // `icon_dir`: where the icon image is written for the tray host to read.
    explicit TrayIndicator(std::filesystem::path icon_dir) : icon_dir_(std::move(icon_dir)) {}

    Result<void> create_tray(TraySpec spec) override;

    // Whether a tray host shows the icon now. Without one, hiding the window would lose it.
    bool connected() const { return connected_; }

  private:
    std::filesystem::path icon_dir_;
    std::atomic<bool> connected_{false};
    bool created_ = false;
};

}  // namespace quorin::shell::gtk
