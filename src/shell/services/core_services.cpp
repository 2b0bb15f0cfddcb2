#include "shell/services/services.hpp"

namespace quorin::shell {

std::vector<std::shared_ptr<PlatformService>> core_services(AppInfo info,
                                                            std::shared_ptr<EventHub> events) {
    return {
        make_path_service(),
        make_event_service(std::move(events)),
        make_window_service(),
        make_webview_service(),
        make_app_service(std::move(info)),
        make_unsupported_service("resources"),
        make_unsupported_service("image"),
        make_unsupported_service("menu"),
        make_unsupported_service("tray"),
    };
}

}  // namespace quorin::shell
