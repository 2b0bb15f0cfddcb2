#pragma once
// A platform service ("plugin") of the shell: the commands under "plugin:<name>|...".
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/bridge/access_authority.hpp"
#include "shell/bridge/invoke.hpp"
#include "util/result.hpp"

namespace quorin::shell {

// One allowed call of a service command, as the bridge hands it over.
struct ServiceCall {
    const AppHandle& app;
    std::string_view command;  // the part after "|"
    InvokeCall& call;          // answer through call.responder, exactly once
    std::vector<CommandGrant> grants;
    const AccessAuthority& authority;  // for reading the grants' scopes

    std::vector<ScopeSet> command_scopes() const { return authority.command_scopes(grants); }
};

class PlatformService {
  public:
    virtual ~PlatformService() = default;

    // The service name in command keys ("os" for "plugin:os|arch").
    virtual std::string_view name() const = 0;

    // Called once when the service is registered; may register a managed value.
    virtual Result<void> start(const AppHandle&) { return {}; }

    // Script the host injects into every page before the page's own scripts (after the
    // bridge script), or empty.
    virtual std::string page_script() const { return {}; }

    // Runs on the main loop and must not block: long work goes to app.spawn or a thread of
    // the service's own. False when the service has no such command (the call is then not
    // answered here; the bridge rejects it).
    virtual bool handle(ServiceCall& call) = 0;

    // The page of that web view is gone (reloaded, or another page loaded in its place): what
    // it started and can no longer read should end. Runs on the main loop; must not block.
    virtual void page_left(std::string_view /*webview_label*/) {}
};

}  // namespace quorin::shell
