#pragma once
// Routes each call of the page: platform-service keys ("plugin:<service>|<command>") through
// the access check to their service, every other name to the program's command handler.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/bridge/access_authority.hpp"
#include "shell/bridge/invoke.hpp"
#include "shell/services/platform_service.hpp"
#include "util/result.hpp"

namespace quorin::shell {

// The program's command handler: true when it knew the name (it then owns the call and
// answers it), false otherwise.
using InvokeHandler = std::function<bool(const AppHandle&, InvokeCall&)>;

class Bridge {
  public:
    Bridge(AppHandle app, std::shared_ptr<const AccessAuthority> authority, InvokeHandler handler);

    // Registers and starts a service; services are registered in start-up order. Fails
    // when its start fails or its name is taken.
    Result<void> add_service(std::shared_ptr<PlatformService> service);

    // Answers or hands on one call. Called by the host on its main loop; never blocks and
    // never throws: anything unexpected becomes an error answer.
    void invoke(InvokeCall call);

    // The page of that web view is gone: every service hears of it (PlatformService::page_left).
    // Called by the host on its main loop.
    void page_left(std::string_view webview_label);

    // The page scripts of the services, in registration order, joined by newlines.
    std::string page_scripts() const;

    const AppHandle& app() const { return app_; }

  private:
    void route(InvokeCall& call);
    void route_service(InvokeCall& call);

    AppHandle app_;
    std::shared_ptr<const AccessAuthority> authority_;
    InvokeHandler handler_;
    std::vector<std::shared_ptr<PlatformService>> services_;  // registration order
    std::map<std::string, PlatformService*, std::less<>> by_name_;
};

}  // namespace quorin::shell
