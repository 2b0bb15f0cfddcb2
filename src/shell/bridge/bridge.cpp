#include "shell/bridge/bridge.hpp"

#include <exception>

namespace quorin::shell {

namespace {

constexpr std::string_view kServicePrefix = "plugin:";

std::string not_found(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

std::string not_allowed(std::string_view name) {
    return "Command " + std::string(name) + " not allowed by ACL";
}

}  // namespace

Bridge::Bridge(AppHandle app, std::shared_ptr<const AccessAuthority> authority,
               InvokeHandler handler)
    : app_(std::move(app)), authority_(std::move(authority)), handler_(std::move(handler)) {}

Result<void> Bridge::add_service(std::shared_ptr<PlatformService> service) {
    std::string name(service->name());
    if (by_name_.contains(name)) return fail("service " + name + " is registered twice");
    if (Result<void> result = service->start(app_); !result) {
        return fail("service " + name + " failed to start: " + result.error());
    }
    by_name_.emplace(name, service.get());
    services_.push_back(std::move(service));
    return {};
}

void Bridge::invoke(InvokeCall call) {
    // Exceptions stop here: one bad call must not take the main loop down.
    InvokeResponder responder = call.responder;
    try {
        route(call);
    } catch (const std::exception& error) {
        responder.reject(std::string("internal error: ") + error.what());
    } catch (...) {
        responder.reject("internal error");
    }
}

void Bridge::route(InvokeCall& call) {
    if (call.command.starts_with(kServicePrefix)) {
        route_service(call);
        return;
    }
    // The program's own commands start downloads and installers: only its own page may call
    // them, whatever page the view may have reached.
    if (!call.origin.local) {
        call.responder.reject(not_allowed(call.command));
        return;
    }
    std::string name = call.command;
    InvokeResponder responder = call.responder;
    if (!handler_ || !handler_(app_, call)) responder.reject(not_found(name));
}

void Bridge::route_service(InvokeCall& call) {
    std::optional<std::vector<CommandGrant>> grants =
        authority_->resolve_access(call.command, call.origin);
    if (!grants) {
        call.responder.reject(not_allowed(call.command));
        return;
    }
    std::string_view rest = std::string_view(call.command).substr(kServicePrefix.size());
    std::size_t bar = rest.find('|');
    auto service = bar == rest.npos ? by_name_.end() : by_name_.find(rest.substr(0, bar));
    if (service == by_name_.end()) {
        call.responder.reject(not_found(call.command));
        return;
    }
    // Copies: the service may move parts of the call away while it still reads these.
    std::string key = call.command;
    std::string command(rest.substr(bar + 1));
    InvokeResponder responder = call.responder;
    ServiceCall service_call{app_, command, call, std::move(*grants), *authority_};
    if (!service->second->handle(service_call)) responder.reject(not_found(key));
}

void Bridge::page_left(std::string_view webview_label) {
    for (const auto& service : services_) service->page_left(webview_label);
}

std::string Bridge::page_scripts() const {
    std::string scripts;
    for (const auto& service : services_) {
        std::string script = service->page_script();
        if (script.empty()) continue;
        if (!scripts.empty()) scripts += "\n";
        scripts += script;
    }
    return scripts;
}

}  // namespace quorin::shell
