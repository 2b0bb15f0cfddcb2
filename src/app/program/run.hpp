#pragma once
// The program's start-up on the GTK host: from the process start to the running event loop.

namespace quorin::app {

struct StartOptions {
    // Started by WebKitWebDriver for end-to-end tests ("--automation"); never by default.
    bool automation = false;
};

// Creates the registries, assembles the shell, builds the compiled-in context on a thread
// of its own and runs the event loop. Never returns: ends the process with 0 after an exit
// request, or with 101 and a line on stderr when start-up fails.
[[noreturn]] void run(const StartOptions& options);

}  // namespace quorin::app
