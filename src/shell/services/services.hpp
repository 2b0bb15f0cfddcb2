#pragma once
// The platform services of the shell, one factory each.
//
// Start-up registers them with the bridge in this order: first the shell's own core services
// (`core_services`), then the program's platform services: OS, file system, HTTP, opener,
// dialog. The opener and dialog services each register a managed value when they start
// (`Opener`, `Dialogs`), which the program's own commands look up.
#include <memory>
#include <string>
#include <vector>

#include "shell/app_info.hpp"
#include "shell/services/dialogs.hpp"
#include "shell/services/event_hub.hpp"
#include "shell/services/http_service.hpp"  // make_http_service
#include "shell/services/opener.hpp"
#include "shell/services/platform_service.hpp"

namespace quorin::shell {

// app, event, window, webview, path, and the unsupported image, menu, resources and tray.
std::vector<std::shared_ptr<PlatformService>> core_services(AppInfo info,
                                                            std::shared_ptr<EventHub> events);

// The core services one by one.
std::shared_ptr<PlatformService> make_app_service(AppInfo info);
std::shared_ptr<PlatformService> make_event_service(std::shared_ptr<EventHub> events);
std::shared_ptr<PlatformService> make_window_service();
std::shared_ptr<PlatformService> make_webview_service();
std::shared_ptr<PlatformService> make_path_service();
// A service whose every command is answered "Command <key> is not supported".
std::shared_ptr<PlatformService> make_unsupported_service(std::string name);

std::shared_ptr<PlatformService> make_os_service();
std::shared_ptr<PlatformService> make_fs_service();

}  // namespace quorin::shell
