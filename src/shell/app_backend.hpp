#pragma once
// What a host (the GTK program, or the headless host of tests and the invoke harness)
// provides to the application. Every member may be called from any thread.
#include <optional>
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

// A file or folder picker.
struct FileDialog {
    enum class Mode { OpenFile, OpenFolder, SaveFile };
    struct Filter {
        std::string name;
        std::vector<std::string> extensions;  // without the dot
    };
    Mode mode = Mode::OpenFile;
    std::string title;         // empty: the host's default
    std::string default_path;  // a folder, or a file for SaveFile; empty: none
    bool multiple = false;     // open modes only
    std::vector<Filter> filters;
};

struct WindowFacts {
    std::string title;
    struct Position {
        int x = 0, y = 0;
    };
    struct Size {
        int width = 0, height = 0;
    };
    Position inner_position, outer_position;  // physical pixels
    Size inner_size, outer_size;              // physical pixels
    double scale_factor = 1.0;
    bool focused = false, maximized = false, minimized = false, fullscreen = false;
    bool visible = false, decorated = true, resizable = true, maximizable = true;
    bool minimizable = true, closable = true, enabled = true, always_on_top = false;
    std::optional<std::string> theme;  // "light" or "dark"; none when the system says nothing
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

    // Shows a file or folder picker and blocks the calling (worker) thread until it is
    // answered: the chosen paths, or nothing when cancelled. Never call from the main loop.
    virtual Result<std::optional<std::vector<std::string>>> show_file_dialog(const FileDialog&) {
        return fail("file dialogs are not available in this host");
    }

    // What the page may query of a window. Callable from the main loop too: a host answers
    // there directly.
    virtual Result<WindowFacts> window_facts(std::string_view label) {
        return fail("no window \"" + std::string(label) + "\"");
    }
    // Maximizes the window, or restores it when it is maximized; posted, not waited for.
    virtual Result<void> toggle_maximize(std::string_view label) {
        return fail("no window \"" + std::string(label) + "\"");
    }
};

}  // namespace quorin::shell
