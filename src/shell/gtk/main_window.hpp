#pragma once
// A window of the configuration: a GTK window around its web view.
#include <functional>

#include "config/application_context.hpp"
#include "shell/window_event.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GdkPixbuf GdkPixbuf;

namespace quorin::shell::gtk {

struct WindowHandlers {
    // Every event of the window; a close request goes ahead unless the handler prevents it.
    std::function<void(WindowEvent&)> on_event;
    // The window is gone (after its destruction).
    std::function<void()> on_destroyed;
    // The view asked to close (a WebDriver session ending). Left empty in normal use, where
    // a page's window.close() must not end the program past the close confirmation.
    std::function<void()> on_view_close;
};

// Creates, sizes, centres and (when configured) shows and focuses the window, and loads the
// configured page of our own origin in `view`.
GtkWindow* create_main_window(const config::WindowConfig& config, WebKitWebView* view,
                              GdkPixbuf* icon, WindowHandlers handlers);

}  // namespace quorin::shell::gtk
