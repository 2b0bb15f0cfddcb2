#pragma once
// The tray's menu, twice: exported on the session bus through libdbusmenu for the tray host
// to show (the usual way), and as a GtkMenu for when a host asks the item to show its menu
// itself. A choice in either calls the same handler with the item's id.
#include <functional>
#include <string>
#include <vector>

#include "shell/tray.hpp"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _GtkWidget GtkWidget;

namespace quorin::shell::gtk {

// Lives on the main loop.
class TrayMenu {
  public:
    // Exports the menu at `object_path` on the session bus (as soon as the bus is there).
    TrayMenu(const std::vector<TrayMenuItem>& items,
             std::function<void(const std::string& item_id)> on_choice,
             const std::string& object_path);
    ~TrayMenu();
    TrayMenu(const TrayMenu&) = delete;
    TrayMenu& operator=(const TrayMenu&) = delete;

    // Shows the GtkMenu with its corner at `x`, `y` on the screen.
    void popup(int x, int y);

  private:
    DbusmenuServer* server_;
    GtkWidget* popup_;
};

}  // namespace quorin::shell::gtk
