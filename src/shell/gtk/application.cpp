#include "shell/gtk/application.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/known_folders.hpp"
#include "shell/gtk/gtk_host.hpp"
#include "shell/gtk/main_window.hpp"
#include "shell/gtk/page_downloads.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/services/services.hpp"
#include "util/guarded.hpp"

namespace quorin::shell::gtk {

namespace {

// Everything the running application holds; lives until the process ends.
struct Running {
    Running(Builder builder, config::ApplicationContext context, HostOptions options)
        : builder(std::move(builder)), context(std::move(context)), options(options) {}

    Builder builder;
    config::ApplicationContext context;
    HostOptions options;
    MainLoop loop;
    Dialogs dialogs{loop};
    std::shared_ptr<StatusNotifierTray> tray;
    std::shared_ptr<GtkHost> host;
    std::shared_ptr<asio::thread_pool> runtime;
    std::optional<AppHandle> app;
    std::shared_ptr<EventHub> events;
    std::unique_ptr<Bridge> bridge;
    WebKitWebContext* web_context = nullptr;
    GdkPixbuf* icon = nullptr;
    std::string page_scripts;
};

void create_window(Running& running, const config::WindowConfig& config) {
    WebViewSettings view_settings;
    view_settings.label = config.label;
    view_settings.page_scripts = running.page_scripts;
    view_settings.automation = running.options.automation;
    view_settings.on_invoke = [&running](InvokeCall call) {
        running.bridge->invoke(std::move(call));
    };
    view_settings.post = [&running](std::function<void()> work) {
        (void)running.loop.dispatch(std::move(work));
    };
    view_settings.on_page_replaced = [&running, label = config.label] {
        running.bridge->page_left(label);
    };
    WebKitWebView* view = create_web_view(running.web_context, std::move(view_settings));

    WindowHandlers handlers;
    const std::string label = config.label;
    handlers.on_event = [&running, label](WindowEvent& event) {
        if (running.builder.window_event_handler) {
            running.builder.window_event_handler(*running.app, label, event);
        }
    };
    handlers.on_destroyed = [&running, label] {
        running.host->remove_window(label);
        // The last window went without an exit request (no handler kept it open).
        const auto& windows = running.context.config.windows;
        const bool any_left = std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
            return running.host->has_window(w.label);
        });
        if (!any_left) running.loop.request_exit(0);
    };
    if (running.options.automation) {
        handlers.on_view_close = [&running] { running.loop.request_exit(0); };
    }
    GtkWindow* window = create_main_window(config, view, running.icon, std::move(handlers));
    running.host->add_window(label, window, view);
}

// The loop's first turn: the configured windows, then the program's setup step.
void start_windows_and_setup(Running& running) {
    for (const auto& window : running.context.config.windows) {
        if (window.create) create_window(running, window);
    }
    if (running.builder.setup) {
        Result<void> result = running.builder.setup(*running.app);
        running.builder.setup = nullptr;
        if (!result) {
            std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
            running.loop.request_exit(101);
        }
    }
}

gboolean on_ready(gpointer data) {
    auto& running = *static_cast<Running*>(data);
    // A start that failed half way leaves no program to use: it ends as a failed setup does.
    const bool started = util::run_guarded_or("start-up", false, [&] {
        start_windows_and_setup(running);
        return true;
    });
    if (!started) running.loop.request_exit(101);
    return G_SOURCE_REMOVE;
}

Result<void> build(Running& running) {
    if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display");
    auto local = platform::local_data_dir();
    if (!local) return fail("no local application-data folder (HOME is not set)");
    const auto data_dir = *local / running.context.config.identifier;

    running.tray = std::make_shared<StatusNotifierTray>();
    running.host = std::make_shared<GtkHost>(running.loop, running.dialogs, *running.tray);
    if (!running.builder.runtime) return fail("no command pool was given");
    running.runtime = running.builder.runtime;
    running.app.emplace(running.host, running.builder.state, running.runtime);
    running.events = std::make_shared<EventHub>(running.host);
    running.host->set_events(running.events);

    running.builder.state->manage<TrayHost>(running.tray);
    running.builder.state->manage<config::WindowIcon>(
        std::make_shared<config::WindowIcon>(running.context.default_window_icon));

    auto authority = std::make_shared<const AccessAuthority>(running.context.capabilities);
    running.bridge = std::make_unique<Bridge>(*running.app, std::move(authority),
                                              running.builder.invoke_handler);
    for (auto& service : core_services(running.context.app_info(), running.events)) {
        if (auto added = running.bridge->add_service(std::move(service)); !added) return added;
    }
    for (auto& make_service : running.builder.services) {
        if (auto added = running.bridge->add_service(make_service(running.context.app_info()));
            !added) {
            return added;
        }
    }
    // The services' own scripts: the OS values, the opener's links, the dialog functions; then
    // the program's (the update server's address).
    running.page_scripts = running.bridge->page_scripts();
    for (const std::string& script : running.builder.page_scripts) {
        running.page_scripts += "\n" + script;
    }

    const auto& icon = running.context.default_window_icon;
    running.icon =
        gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width),
                                 int(icon.height), int(icon.width) * 4, nullptr, nullptr);
    gtk_window_set_default_icon(running.icon);

    running.web_context =
        create_web_context({data_dir, running.context.assets, running.options.automation});
    handle_page_downloads(running.web_context,
                          {running.builder.page_download_target,
                           [&running](std::string_view event, const std::string& payload) {
                               (void)running.events->emit(event, payload);
                           }});
    return {};
}

}  // namespace

Result<int> run_application(Builder builder, config::ApplicationContext context,
                            HostOptions options) {
    // Lives as long as the process: handlers and worker tasks refer to it until the end.
    auto* running = new Running(std::move(builder), std::move(context), options);
    if (auto built = build(*running); !built) return fail(built.error());

    g_idle_add_full(G_PRIORITY_DEFAULT, on_ready, running, nullptr);
    const int code = running->loop.run();

    // Answer open boxes, so that no worker waits for them, and let the web view write its
    // storage before the process ends.
    running->dialogs.close_all();
    running->host->destroy_windows();
    for (int turn = 0; turn < 1000 && gtk_events_pending(); ++turn) gtk_main_iteration_do(FALSE);
    return code;
}

}  // namespace quorin::shell::gtk
