/*
 * Carries window requests from any thread to the GTK windows registered under a label. A request
 * normally goes through `on_window`, which posts it to the main loop and looks the label up there,
 * so a window that vanished meanwhile is skipped. The mutex protects only the label map and is
 * released before GTK is called, because GTK runs signal handlers synchronously and these may call
 * back into the host. Visibility is answered from an atomic flag kept current by the window's
 * signals, and window facts are the one query here that waits for the main loop.
 */
#include "shell/gtk/gtk_host.hpp"

#include <webkit2/webkit2.h>

#include <future>
#include <vector>

#include "shell/gtk/web_view.hpp"

namespace quorin::shell::gtk {

namespace {

std::string no_window(std::string_view label) {
    return "window \"" + std::string(label) + "\" not found";
}

// Main loop only. GTK measures in logical units, so positions and sizes are multiplied by the
// scale factor: a window of 800 by 600 at scale 2 is reported as 1600 by 1200.
WindowFacts read_facts(GtkWindow* window) {
    WindowFacts facts;
    GtkWidget* widget = GTK_WIDGET(window);
    const char* title = gtk_window_get_title(window);
    facts.title = title ? title : "";
    facts.scale_factor = gtk_widget_get_scale_factor(widget);
    const int scale = gtk_widget_get_scale_factor(widget);
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &width, &height);
    facts.inner_position = {x * scale, y * scale};
    facts.inner_size = {width * scale, height * scale};
    // Until the window is realized there is no GdkWindow and so no frame to measure; the outer
    // values then equal the inner ones.
    facts.outer_position = facts.inner_position;
    facts.outer_size = facts.inner_size;
    if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        facts.outer_position = {frame.x * scale, frame.y * scale};
        facts.outer_size = {frame.width * scale, frame.height * scale};
        // Each state is one bit of a mask; the conversion to bool turns a set bit into true.
        // Without a GdkWindow these fields keep their initial values.
        const GdkWindowState state = gdk_window_get_state(gdk);
        facts.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
        facts.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
        facts.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
        facts.always_on_top = state & GDK_WINDOW_STATE_ABOVE;
    }
    facts.focused = gtk_window_is_active(window);
    facts.visible = gtk_widget_get_visible(widget);
    facts.decorated = gtk_window_get_decorated(window);
    facts.resizable = gtk_window_get_resizable(window);
    facts.closable = gtk_window_get_deletable(window);
    facts.enabled = gtk_widget_get_sensitive(widget);
    return facts;
}

}  // namespace

GtkHost::GtkHost(MainLoop& loop, Dialogs& dialogs, StatusNotifierTray& tray)
    : loop_(loop), dialogs_(dialogs), tray_(tray) {
    // Only the loss of the connection matters; a tray host that comes back changes no window.
    tray_.set_connection_listener([this](bool connected) {
        if (!connected) restore_hidden_windows();
    });
}

void GtkHost::restore_hidden_windows() {
    std::vector<GtkWindow*> hidden;
    {
        // Pointers are collected under the lock and used after it. Showing a window inside the
        // loop would run its signal handlers with the mutex held, and one that asked the host
        // anything would lock it a second time.
        std::lock_guard lock(mutex_);
        for (auto& [label, window] : windows_) {
            if (!window.visible->load()) hidden.push_back(window.window);
        }
    }
    // Minimised, as a hide without a tray host leaves them: reachable, but not in the way.
    for (GtkWindow* window : hidden) {
        // Iconified before it is shown, so that it appears minimised rather than opening first.
        gtk_window_iconify(window);
        gtk_widget_show(GTK_WIDGET(window));
    }
}

void GtkHost::add_window(const std::string& label, GtkWindow* window, WebKitWebView* view) {
    // The signals report changes only, so the flag starts from the present state: the window may
    // already have been shown before it is added.
    auto visible = std::make_shared<std::atomic<bool>>(gtk_widget_get_visible(GTK_WIDGET(window)));
    // The flag answers visibility queries from any thread without a round trip.
    auto* flag = new std::shared_ptr<std::atomic<bool>>(visible);
    g_signal_connect_data(window, "show", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                              **static_cast<std::shared_ptr<std::atomic<bool>>*>(data) = true;
                          }),
                          flag, nullptr, GConnectFlags(0));
    // Both handlers share `flag`, but only this connection frees it; a destroy notifier on the
    // "show" connection too would delete it twice.
    g_signal_connect_data(
        window, "hide", G_CALLBACK(+[](GtkWidget*, gpointer data) {
            **static_cast<std::shared_ptr<std::atomic<bool>>*>(data) = false;
        }),
        flag,
        [](gpointer data, GClosure*) {
            delete static_cast<std::shared_ptr<std::atomic<bool>>*>(data);
        },
        GConnectFlags(0));
    std::lock_guard lock(mutex_);
    // An entry already under this label is replaced; its window is not destroyed.
    windows_[label] = {window, view, visible};
}

// Forgets the window without destroying it; an unknown label does nothing.
void GtkHost::remove_window(const std::string& label) {
    std::lock_guard lock(mutex_);
    windows_.erase(label);
}

void GtkHost::destroy_windows() {
    std::map<std::string, Window, std::less<>> windows;
    {
        std::lock_guard lock(mutex_);
        // The map is emptied before anything is destroyed. A destruction handler that calls
        // `remove_window` then finds the mutex free and no entry, and cannot disturb the loop
        // below.
        windows.swap(windows_);
    }
    for (auto& [label, window] : windows) gtk_widget_destroy(GTK_WIDGET(window.window));
}

Result<void> GtkHost::emit(std::string_view event, std::string_view payload_json) {
    // Null until `set_events` has been called.
    if (!events_) return fail("events are not available yet");
    return events_->emit(event, payload_json);
}

bool GtkHost::has_window(std::string_view label) {
    std::lock_guard lock(mutex_);
    return windows_.find(label) != windows_.end();
}

// Needs no main loop, so it neither waits nor fails during an exit; an unknown label is the only
// error.
Result<bool> GtkHost::is_window_visible(std::string_view label) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return fail(no_window(label));
    return found->second.visible->load();
}

// The result says only whether the work was accepted. A label that is unknown when the work runs
// is skipped silently, so callers who want an error for it must check first.
Result<void> GtkHost::on_window(std::string_view label, std::function<void(Window&)> action) {
    // The label is copied because the caller's view may be gone by the time the work runs.
    return loop_.dispatch([this, label = std::string(label), action = std::move(action)] {
        std::unique_lock lock(mutex_);
        auto found = windows_.find(label);
        if (found == windows_.end()) return;
        // A copy, since the action runs unlocked and may itself remove the map entry.
        Window window = found->second;
        lock.unlock();
        action(window);
    });
}

Result<void> GtkHost::show_window(std::string_view label) {
    return on_window(label, [](Window& window) {
        // Undoes both ways `hide_window` can put a window away: minimised or hidden.
        gtk_window_deiconify(window.window);
        gtk_widget_show(GTK_WIDGET(window.window));
    });
}

Result<void> GtkHost::hide_window(std::string_view label) {
    // Without a tray host nothing could bring a hidden window back: minimise it instead.
    return on_window(label, [this](Window& window) {
        // Asked when the work runs, not when it was requested, so the choice follows the tray's
        // state at that moment.
        if (tray_.connected())
            gtk_widget_hide(GTK_WIDGET(window.window));
        else
            gtk_window_iconify(window.window);
    });
}

Result<void> GtkHost::focus_window(std::string_view label) {
    return on_window(label, [](Window& window) { gtk_window_present(window.window); });
}

int GtkHost::show_message_dialog(const MessageDialog& dialog) { return dialogs_.ask(dialog); }

Result<std::optional<std::vector<std::string>>> GtkHost::show_file_dialog(
    const FileDialog& dialog) {
    return dialogs_.pick(dialog);
}

// On the main loop the facts are read directly, as waiting there would block the very work waited
// for. From another thread the method posts a call to itself, which takes the direct branch, and
// waits for that result, errors included.
Result<WindowFacts> GtkHost::window_facts(std::string_view label) {
    if (loop_.on_main_thread()) {
        std::unique_lock lock(mutex_);
        auto found = windows_.find(label);
        if (found == windows_.end()) return fail(no_window(label));
        GtkWindow* window = found->second.window;
        lock.unlock();
        return read_facts(window);
    }
    auto answer = std::make_shared<std::promise<Result<WindowFacts>>>();
    auto future = answer->get_future();
    auto posted = loop_.dispatch(
        [this, answer, label = std::string(label)] { answer->set_value(window_facts(label)); });
    // Refused work would never set the promise, so this must return before the wait.
    if (!posted) return fail(posted.error());
    return future.get();
}

Result<void> GtkHost::toggle_maximize(std::string_view label) {
    // Gives an unknown label an error that `on_window` would swallow. The window can still vanish
    // before the work runs, which then does nothing.
    if (!has_window(label)) return fail(no_window(label));
    return on_window(label, [](Window& window) {
        if (gtk_window_is_maximized(window.window))
            gtk_window_unmaximize(window.window);
        else
            gtk_window_maximize(window.window);
    });
}

void GtkHost::dispatch_callback(std::string_view webview_label, const PageRef& page,
                                std::uint64_t handler_id, std::string payload_json) {
    (void)on_window(webview_label,
                    [page, handler_id, payload = std::move(payload_json)](Window& window) {
                        dispatch_page_callback(window.view, page, handler_id, payload);
                    });
}

}  // namespace quorin::shell::gtk
