#pragma once
// Events of the program's windows, as the host hands them to the program's handler.
#include <functional>
#include <string>

#include "shell/app_handle.hpp"

namespace quorin::shell {

class WindowEvent {
  public:
    enum class Kind { CloseRequested, Destroyed, Focused, Unfocused };
    explicit WindowEvent(Kind kind) : kind(kind) {}
    const Kind kind;

    // Only meaningful for CloseRequested: the window then stays open, visible and unchanged.
    void prevent_close() { close_prevented_ = true; }
    bool close_prevented() const { return close_prevented_; }

  private:
    bool close_prevented_ = false;
};

// Called on the main loop for every event of every window; must not block.
using WindowEventHandler =
    std::function<void(const AppHandle&, const std::string& window_label, WindowEvent&)>;

}  // namespace quorin::shell
