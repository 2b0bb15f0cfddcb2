#pragma once
// The GTK main loop: the one way for other threads to reach GTK, and the exit request.
#include <atomic>
#include <functional>

#include "util/result.hpp"

namespace quorin::shell::gtk {

class MainLoop {
  public:
    // Runs `work` on the main loop: at once when called there, else posted (not waited for).
    // Fails once the loop has stopped taking work (an exit is under way).
    Result<void> dispatch(std::function<void()> work);

    bool on_main_thread() const;

    // Runs the loop until `request_exit`; returns the requested code.
    int run();

    // Ends the loop with `code`; the first request wins. Safe from any thread.
    void request_exit(int code);
    bool exiting() const { return exiting_; }

  private:
    std::atomic<bool> exiting_{false};
    std::atomic<int> exit_code_{0};
};

}  // namespace quorin::shell::gtk
