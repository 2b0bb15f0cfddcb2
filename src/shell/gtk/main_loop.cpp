#include "shell/gtk/main_loop.hpp"

#include <gtk/gtk.h>

#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// Whatever the posted work lets escape stops at this edge: unwound through GLib's frames it
// would end the program, window and downloads with it.
gboolean run_work(gpointer data) {
    util::run_guarded("main loop", *static_cast<std::function<void()>*>(data));
    return G_SOURCE_REMOVE;
}

void drop_work(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

Result<void> MainLoop::dispatch(std::function<void()> work) {
    if (exiting_) return fail("the event loop no longer takes requests");
    // g_main_context_invoke runs at once when the caller already owns the default context.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_work,
                               new std::function<void()>(std::move(work)), drop_work);
    return {};
}

bool MainLoop::on_main_thread() const { return g_main_context_is_owner(nullptr); }

int MainLoop::run() {
    gtk_main();
    return exit_code_;
}

void MainLoop::request_exit(int code) {
    if (exiting_.exchange(true)) return;
    exit_code_ = code;
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer) -> gboolean {
            if (gtk_main_level() > 0) gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
}

}  // namespace quorin::shell::gtk
