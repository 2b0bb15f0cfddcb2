#pragma once
// What a host (the GTK program, or the headless host of tests and the invoke harness)
// provides to the application. Every member may be called from any thread.
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace quorin::shell {

enum class MessageKind { Info, Warning, Error };

// A message dialog with buttons of its own; the answer is the index of the chosen button,
// or -1 when the dialog was dismissed without a choice.
struct MessageDialog {
    std::string title;
    std::string message;
    MessageKind kind = MessageKind::Info;
    std::vector<std::string> buttons;
};

class AppBackend {
public:
    virtual ~AppBackend() = default;

    // Delivers an event with its JSON payload to every listener of the page. Must not block
    // on the page; fails only when the event cannot be delivered at all.
    virtual Result<void> emit(std::string_view event, std::string_view payload_json) = 0;

    // Window operations by label. Requests made off the main loop are posted to it and not
    // waited for; they fail only when the loop no longer takes requests.
    virtual bool has_window(std::string_view label) = 0;
    virtual Result<bool> is_window_visible(std::string_view label) = 0;
    virtual Result<void> show_window(std::string_view label) = 0;
    virtual Result<void> hide_window(std::string_view label) = 0;
    virtual Result<void> focus_window(std::string_view label) = 0;

    // Shows a message dialog and blocks the calling (worker) thread until it is answered.
    // Never call from the main loop.
    virtual int show_message_dialog(const MessageDialog& dialog) = 0;

    // Asks the host to end the process with `code` after its clean-up.
    virtual void request_exit(int code) = 0;
};

}  // namespace quorin::shell
