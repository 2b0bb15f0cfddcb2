#pragma once
// The dialog service's managed value, and the service itself.
//
// Page commands (arguments; answer):
//   message {message, title?, kind?}                         -> null once dismissed
//   confirm {message, title?, kind?, okLabel?, cancelLabel?} -> true for the ok button
//   ask     {message, title?, kind?, yesLabel?, noLabel?}    -> true for the yes button
//   open    {options?: {title?, directory?, multiple?, defaultPath?, filters?}}
//           -> null when cancelled; the path; or, with multiple, an array of paths
//   save    {options?: {title?, defaultPath?, filters?}}     -> null or the path
// `kind` is "info", "warning" or "error"; filters are [{name, extensions: ["zip", ...]}].
// Each dialog waits on a thread of the service's own: neither the main loop nor the
// command pool waits for the user.
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "shell/app_backend.hpp"
#include "shell/app_info.hpp"
#include "shell/owned_threads.hpp"
#include "shell/services/platform_service.hpp"

namespace quorin::shell {

class Dialogs {
  public:
    explicit Dialogs(std::shared_ptr<AppBackend> backend) : backend_(std::move(backend)) {}

    // Both block the calling worker thread until the user answers; never call them from
    // the main loop. `message` answers the chosen button's index, -1 when dismissed.
    int message(const MessageDialog& dialog) const { return backend_->show_message_dialog(dialog); }
    Result<std::optional<std::vector<std::string>>> pick(const FileDialog& dialog) const {
        return backend_->show_file_dialog(dialog);
    }

    // Runs `work` on a thread of the dialogs' own, so that it may wait for the user. Fails
    // with the system's text when no thread can be started (`work` then never runs).
    Result<void> run_waiting(std::function<void()> work) {
        try {
            threads_.start(std::move(work));
        } catch (const std::system_error& error) {
            return fail(error.what());
        }
        return {};
    }

    // Waits until every work started so far has ended.
    void join_waiting() { threads_.join_all(); }

  private:
    std::shared_ptr<AppBackend> backend_;
    OwnedThreads threads_;
};

// Registers a `Dialogs` as the managed value when it starts. `info` names the default title.
// The page script routes window.confirm and window.alert to "confirm" and "message".
std::shared_ptr<PlatformService> make_dialog_service(AppInfo info);

}  // namespace quorin::shell
