#pragma once
// Closing the window never closes it: the user is asked whether to quit.
#include <string>

#include "shell/app_handle.hpp"
#include "shell/window_event.hpp"

namespace quorin::app {

// Stops every close request and starts `confirm_quit` on a thread of the dialogs' own without
// waiting: a second request while a box stands opens a second box, each answered on its own.
void on_window_event(const shell::AppHandle& app, const std::string& window_label,
                     shell::WindowEvent& event);

// Asks "确定要退出澜岳应用下载助手吗？" ("退出确认", warning, "确定" / "取消") and blocks its
// thread until answered; only "确定" ends the process, with code 0.
void confirm_quit(const shell::AppHandle& app);

}  // namespace quorin::app
