#include "commands/window_commands.hpp"

namespace quorin::commands {

Result<void> show_window(const shell::AppHandle& app) {
    auto& backend = app.backend();
    if (!backend.has_window(kMainWindow)) return {};
    if (auto result = backend.show_window(kMainWindow); !result) return fail(result.error());
    if (auto result = backend.focus_window(kMainWindow); !result) return fail(result.error());
    return {};
}

Result<void> hide_window(const shell::AppHandle& app) {
    auto& backend = app.backend();
    if (!backend.has_window(kMainWindow)) return {};
    if (auto result = backend.hide_window(kMainWindow); !result) return fail(result.error());
    return {};
}

Result<void> quit_app(const shell::AppHandle& app) {
    app.backend().request_exit(0);
    return {};
}

}  // namespace quorin::commands
