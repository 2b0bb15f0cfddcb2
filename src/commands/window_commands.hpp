#pragma once
// The page's window commands on the window "main". A missing window is not an error.
#include "shell/app_handle.hpp"
#include "util/result.hpp"

namespace quorin::commands {

inline constexpr const char* kMainWindow = "main";

Result<void> show_window(const shell::AppHandle& app);  // show, then focus
Result<void> hide_window(const shell::AppHandle& app);
Result<void> quit_app(const shell::AppHandle& app);  // exit request with code 0

}  // namespace quorin::commands
