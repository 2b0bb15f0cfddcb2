#pragma once
// Native dialogs asked from worker threads and answered on the main loop.
#include <optional>
#include <string>
#include <vector>

#include "shell/app_backend.hpp"
#include "shell/gtk/main_loop.hpp"

namespace quorin::shell::gtk {

class Dialogs {
  public:
    explicit Dialogs(MainLoop& loop) : loop_(loop) {}

    // Blocks the calling worker thread until the box is answered: the chosen button's index,
    // or -1 when it was dismissed, destroyed, or the program is ending.
    int ask(const MessageDialog& dialog);

    // Blocks until the picker is answered: the chosen paths, or nothing when cancelled.
    Result<std::optional<std::vector<std::string>>> pick(const FileDialog& dialog);

    // Answers every open box with -1 and closes it (on the main loop, at exit).
    void close_all();

  private:
    MainLoop& loop_;
};

}  // namespace quorin::shell::gtk
