#pragma once
// The GTK host of the application: window requests, events to the page, dialogs and the exit
// request, reachable from any thread; everything GTK happens on the main loop.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "shell/app_backend.hpp"
#include "shell/gtk/dialogs.hpp"
#include "shell/gtk/main_loop.hpp"
#include "shell/gtk/tray/status_notifier_tray.hpp"
#include "shell/page_sink.hpp"
#include "shell/services/event_hub.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace quorin::shell::gtk {

class GtkHost final : public AppBackend, public PageSink {
  public:
    GtkHost(MainLoop& loop, Dialogs& dialogs, StatusNotifierTray& tray);

    void set_events(std::shared_ptr<EventHub> events) { events_ = std::move(events); }

    // Main loop only.
    void add_window(const std::string& label, GtkWindow* window, WebKitWebView* view);
    void remove_window(const std::string& label);
    void destroy_windows();

    Result<void> emit(std::string_view event, std::string_view payload_json) override;
    bool has_window(std::string_view label) override;
    Result<bool> is_window_visible(std::string_view label) override;
    Result<void> show_window(std::string_view label) override;
    Result<void> hide_window(std::string_view label) override;
    Result<void> focus_window(std::string_view label) override;
    int show_message_dialog(const MessageDialog& dialog) override;
    void request_exit(int code) override { loop_.request_exit(code); }
    Result<std::optional<std::vector<std::string>>> show_file_dialog(
        const FileDialog& dialog) override;
    Result<WindowFacts> window_facts(std::string_view label) override;
    Result<void> toggle_maximize(std::string_view label) override;

    void dispatch_callback(std::string_view webview_label, const PageRef& page,
                           std::uint64_t handler_id, std::string payload_json) override;

  private:
    struct Window {
        GtkWindow* window;
        WebKitWebView* view;
        std::shared_ptr<std::atomic<bool>> visible;
    };
    // The tray host went away: a hidden window could not be brought back any more.
    void restore_hidden_windows();
    // Runs `action` on the window `label` on the main loop, if it still exists then.
    Result<void> on_window(std::string_view label, std::function<void(Window&)> action);

    MainLoop& loop_;
    Dialogs& dialogs_;
    StatusNotifierTray& tray_;
    std::shared_ptr<EventHub> events_;
    mutable std::mutex mutex_;  // guards the map; the GTK objects are used on the main loop
    std::map<std::string, Window, std::less<>> windows_;
};

}  // namespace quorin::shell::gtk
