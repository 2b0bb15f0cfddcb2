#include "app/close_confirmation.hpp"

#include "shell/services/dialogs.hpp"

namespace quorin::app {

void on_window_event(const shell::AppHandle& app, const std::string&, shell::WindowEvent& event) {
    if (event.kind != shell::WindowEvent::Kind::CloseRequested) return;
    event.prevent_close();
    // Every close request asks on its own, also while another box stands. The box waits for the
    // user on a thread of the dialogs' own, never on the command pool. When no thread can be
    // started, the close stays stopped and a later request asks again.
    (void)app.state<shell::Dialogs>()->run_waiting([app] { confirm_quit(app); });
}

void confirm_quit(const shell::AppHandle& app) {
    const auto dialogs = app.state<shell::Dialogs>();
    shell::MessageDialog dialog;
    dialog.message = "确定要退出澜岳应用下载助手吗？";
    dialog.title = "退出确认";
    dialog.kind = shell::MessageKind::Warning;
    dialog.buttons = {"确定", "取消"};
    constexpr int kConfirm = 0;  // the index of "确定"
    if (dialogs->message(dialog) == kConfirm) app.backend().request_exit(0);
}

}  // namespace quorin::app
