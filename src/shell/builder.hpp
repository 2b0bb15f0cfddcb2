#pragma once
// What the program hands the host before the event loop starts: its platform services, its
// managed values and its three handlers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <asio/thread_pool.hpp>

#include "shell/app_info.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/services/platform_service.hpp"
#include "shell/state_manager.hpp"
#include "shell/window_event.hpp"

namespace quorin::shell {

using SetupStep = std::function<Result<void>(const AppHandle&)>;
// Where a file that a page hands to the web view's own download handling is saved: called on the
// main loop with the name the page suggested; answers a full path where no file exists yet, or
// the reason the file is refused. Without one, every such download is refused.
using PageDownloadTarget = std::function<Result<std::string>(std::string_view suggested_name)>;
// Makes a service when the application is built, from the product identity of the context.
using ServiceFactory = std::function<std::shared_ptr<PlatformService>(const AppInfo&)>;

struct Builder {
    std::vector<ServiceFactory> services;  // in registration order
    std::shared_ptr<StateManager> state = std::make_shared<StateManager>();
    std::shared_ptr<asio::thread_pool> runtime;  // the command pool
    SetupStep setup;  // called once, when the loop is ready and the windows exist
    WindowEventHandler window_event_handler;
    InvokeHandler invoke_handler;
    PageDownloadTarget page_download_target;
    // The program's own page scripts, placed after the services' scripts and before the page's.
    std::vector<std::string> page_scripts;

    Builder& plugin(ServiceFactory factory) {
        services.push_back(std::move(factory));
        return *this;
    }
    Builder& plugin(std::shared_ptr<PlatformService> service) {
        return plugin([service](const AppInfo&) { return service; });
    }
    template <class T>
    Builder& manage(std::shared_ptr<T> value) {
        state->manage<T>(std::move(value));
        return *this;
    }
    Builder& setup_step(SetupStep step) {
        setup = std::move(step);
        return *this;
    }
    Builder& on_window_event(WindowEventHandler handler) {
        window_event_handler = std::move(handler);
        return *this;
    }
    Builder& on_invoke(InvokeHandler handler) {
        invoke_handler = std::move(handler);
        return *this;
    }
    Builder& on_page_download(PageDownloadTarget target) {
        page_download_target = std::move(target);
        return *this;
    }
    Builder& page_script(std::string script) {
        page_scripts.push_back(std::move(script));
        return *this;
    }
};

}  // namespace quorin::shell
