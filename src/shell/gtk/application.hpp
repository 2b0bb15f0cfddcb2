#pragma once
// Runs the program in the GTK host: builds the application from the program's parts and the
// compiled-in context, then runs the main loop until an exit request.
#include "config/application_context.hpp"
#include "shell/builder.hpp"
#include "util/result.hpp"

namespace quorin::shell::gtk {

struct HostOptions {
    // Lets WebKitWebDriver drive the window (end-to-end tests). Never on in normal use.
    bool automation = false;
};

// Fails when the application cannot be built (no display, no data folder, a service that
// does not start). Otherwise returns the exit code once the loop has ended: the code of the
// exit request, or 101 after a failed setup step (its line already written to stderr).
Result<int> run_application(Builder builder, config::ApplicationContext context,
                            HostOptions options);

}  // namespace quorin::shell::gtk
