/*
 * Builds a configured window around its web view and turns GTK signals into calls to the program's
 * handlers. The handlers move to one heap object that the signal connections share and the
 * window's "destroy" connection frees. Signals are connected before the page is loaded and the
 * window shown, so early events reach the handlers too. Every handler call is guarded, and for a
 * close request a failure counts as a refusal.
 */
#include "shell/gtk/main_window.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "shell/assets/asset_server.hpp"
#include "shell/gtk/page_dialogs.hpp"
#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// Handlers are the program's code, called from GTK's signals: nothing they throw gets past.
// False when the handler failed.
bool send(WindowHandlers& handlers, WindowEvent& event) {
    // A missing handler counts as success, so a window without one can still be closed.
    return util::run_guarded_or("window event", false, [&] {
        if (handlers.on_event) handlers.on_event(event);
        return true;
    });
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    WindowEvent event{WindowEvent::Kind::CloseRequested};
    // A handler that failed keeps the window: closing it unasked would end every download.
    const bool handled = send(*static_cast<WindowHandlers*>(data), event);
    // TRUE stops GTK from destroying the window, FALSE lets it. A handler that succeeds without
    // preventing gives FALSE; one that throws, or prevents, gives TRUE.
    return !handled || event.close_prevented() ? TRUE : FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
    WindowEvent event{focus->in ? WindowEvent::Kind::Focused : WindowEvent::Kind::Unfocused};
    send(*static_cast<WindowHandlers*>(data), event);
    // FALSE lets GTK go on with its own focus handling.
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto& handlers = *static_cast<WindowHandlers*>(data);
    WindowEvent event{WindowEvent::Kind::Destroyed};
    send(handlers, event);
    // Guarded apart from the event above, so that `on_destroyed` still runs when the event handler
    // throws.
    util::run_guarded("window destroyed", [&] {
        if (handlers.on_destroyed) handlers.on_destroyed();
    });
}

}  // namespace

GtkWindow* create_main_window(const config::WindowConfig& config, WebKitWebView* view,
                              GdkPixbuf* icon, WindowHandlers handlers) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, int(config.width), int(config.height));
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_focus_on_map(window, config.focus);
    if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (icon) gtk_window_set_icon(window, icon);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // Set up ahead of the load below, so that it is in place before any script of the page runs.
    ask_page_dialogs_in_own_boxes(view, config.title);

    auto* state = new WindowHandlers(std::move(handlers));
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), state);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), state);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), state);
    // Only this connection has a destroy notifier, so the shared state is deleted once, after
    // `on_destroy` has used it.
    g_signal_connect_data(
        window, "destroy", G_CALLBACK(on_destroy), state,
        [](gpointer data, GClosure*) { delete static_cast<WindowHandlers*>(data); },
        GConnectFlags(0));
    // Tested once, here: without a handler the signal stays unconnected, and the handler itself
    // can call the function without checking for empty.
    if (state->on_view_close) {
        g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                             util::run_guarded("view close", [data] {
                                 static_cast<WindowHandlers*>(data)->on_view_close();
                             });
                         }),
                         state);
    }

    // The configured address is relative to the embedded origin and has no leading slash:
    // "index.html" becomes the origin followed by "/index.html".
    const std::string url = std::string(kEmbeddedOrigin) + "/" + config.url;
    webkit_web_view_load_uri(view, url.c_str());
    // Showing a window does not show its child, so the view is shown even when the window starts
    // hidden; a later show of the window alone is then enough.
    gtk_widget_show(GTK_WIDGET(view));
    if (config.visible) {
        gtk_widget_show(GTK_WIDGET(window));
        if (config.focus) gtk_window_present(window);
    }
    // GTK itself holds the reference to a toplevel window: the caller ends it with
    // `gtk_widget_destroy`, not by unreferencing it.
    return window;
}

}  // namespace quorin::shell::gtk
