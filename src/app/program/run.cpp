#include "app/program/run.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/close_confirmation.hpp"
#include "app/context_thread.hpp"
#include "app/core_state.hpp"
#include "app/page_download_target.hpp"
#include "app/shut_down.hpp"
#include "app/tray_setup.hpp"
#include "commands/dispatcher.hpp"
#include "config/update_server.hpp"
#include "shell/builder.hpp"
#include "shell/gtk/application.hpp"
#include "shell/services/dialogs.hpp"
#include "shell/services/opener.hpp"
#include "shell/services/services.hpp"

namespace quorin::app {

namespace {

[[noreturn]] void start_up_failed(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(101);
}

}  // namespace

void run(const StartOptions& options) {
    DownloadRegistries registries = create_registries();

    shell::Builder builder;
    builder.runtime = create_command_pool();
    builder.plugin(shell::make_os_service())
        .plugin(shell::make_fs_service())
        .plugin(shell::make_http_service())
        .plugin(shell::make_opener_service(shell::desktop_opener()))
        .plugin([](const shell::AppInfo& info) { return shell::make_dialog_service(info); });

    // The page's own downloads go to the download folder, beside the engine's files.
    builder.on_page_download([tasks = registries.tasks](std::string_view suggested_name) {
        return page_download_target(*tasks, suggested_name);
    });
    manage_registries(*builder.state, std::move(registries));

    // Read once: the page's default catalogue is this origin's "/store/app.json".
    config::UpdateServerChoice update_server =
        config::choose_update_server(std::getenv(config::kUpdateServerVariable));
    if (update_server.warning) std::fprintf(stderr, "%s\n", update_server.warning->c_str());
    builder.page_script(config::update_server_page_script(update_server.origin));

    builder.setup_step(setup_tray)
        .on_window_event(on_window_event)
        .on_invoke(commands::invoke_handler);

    auto context = generate_context_on_thread();
    if (auto* failure = std::get_if<ContextFailure>(&context)) {
        start_up_failed(failure->kind == ContextFailure::Kind::ThreadNotCreated
                            ? "unable to create thread with 8MiB stack: " + failure->message
                            : "failed to create the generated application context: " +
                                  failure->message);
    }

    // Kept for the end: the builder goes to the application.
    const std::shared_ptr<shell::StateManager> states = builder.state;
    const std::shared_ptr<asio::thread_pool> pool = builder.runtime;
    Result<int> code = shell::gtk::run_application(
        std::move(builder), std::get<config::ApplicationContext>(std::move(context)),
        {options.automation});
    if (!code) start_up_failed("error while running the application: " + code.error());
    end_process(*states, *pool, *code);
}

}  // namespace quorin::app
