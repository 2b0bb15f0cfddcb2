// "plugin:window|..." and "plugin:webview|...": what the page may ask of its window, and
// the maximize toggle. Facts come from the host; monitors and the cursor are not offered.
#include <array>

#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

nlohmann::json position_json(const WindowFacts::Position& position) {
    return {{"x", position.x}, {"y", position.y}};
}

nlohmann::json size_json(const WindowFacts::Size& size) {
    return {{"width", size.width}, {"height", size.height}};
}

std::optional<nlohmann::json> window_fact(std::string_view command, const WindowFacts& facts) {
    using Flag = bool WindowFacts::*;
    static constexpr std::array<std::pair<std::string_view, Flag>, 12> kFlags = {{
        {"is_focused", &WindowFacts::focused},
        {"is_maximized", &WindowFacts::maximized},
        {"is_minimized", &WindowFacts::minimized},
        {"is_fullscreen", &WindowFacts::fullscreen},
        {"is_visible", &WindowFacts::visible},
        {"is_decorated", &WindowFacts::decorated},
        {"is_resizable", &WindowFacts::resizable},
        {"is_maximizable", &WindowFacts::maximizable},
        {"is_minimizable", &WindowFacts::minimizable},
        {"is_closable", &WindowFacts::closable},
        {"is_enabled", &WindowFacts::enabled},
        {"is_always_on_top", &WindowFacts::always_on_top},
    }};
    for (const auto& [name, flag] : kFlags) {
        if (name == command) return facts.*flag;
    }
    if (command == "title") return facts.title;
    if (command == "scale_factor") return facts.scale_factor;
    if (command == "inner_position") return position_json(facts.inner_position);
    if (command == "outer_position") return position_json(facts.outer_position);
    if (command == "inner_size") return size_json(facts.inner_size);
    if (command == "outer_size") return size_json(facts.outer_size);
    if (command == "theme") return facts.theme ? nlohmann::json(*facts.theme) : nullptr;
    return std::nullopt;
}

constexpr std::array<std::string_view, 5> kUnsupportedWindowCommands = {
    "available_monitors", "current_monitor", "primary_monitor", "monitor_from_point",
    "cursor_position"};

// The window a call is about: its `label` argument, else the window that sent it.
Result<std::string> target_label(const ServiceArgs& args, const InvokeOrigin& origin) {
    Result<std::optional<std::string>> label = args.optional_string("label");
    if (!label) return fail(label.error());
    return label->value_or(origin.window_label);
}

std::string not_supported(std::string_view service, std::string_view command) {
    return "Command plugin:" + std::string(service) + "|" + std::string(command) +
           " is not supported";
}

class WindowService final : public PlatformService {
  public:
    std::string_view name() const override { return "window"; }

    bool handle(ServiceCall& call) override {
        InvokeResponder& responder = call.call.responder;
        for (std::string_view command : kUnsupportedWindowCommands) {
            if (command == call.command) {
                responder.reject(not_supported(name(), call.command));
                return true;
            }
        }
        if (call.command == "get_all_windows") {
            bool has_main = call.app.backend().has_window("main");
            reply(responder, has_main ? nlohmann::json::array({"main"}) : nlohmann::json::array());
            return true;
        }
        ServiceArgs args(call.call.payload, call.command);
        if (call.command == "internal_toggle_maximize") {
            Result<std::string> label = target_label(args, call.call.origin);
            Result<void> toggled = label ? call.app.backend().toggle_maximize(*label)
                                         : Result<void>(fail(label.error()));
            reply(responder, toggled ? Result<nlohmann::json>(nullptr)
                                     : Result<nlohmann::json>(fail(toggled.error())));
            return true;
        }
        WindowFacts probe;
        if (!window_fact(call.command, probe)) return false;
        Result<std::string> label = target_label(args, call.call.origin);
        if (!label) {
            responder.reject(label.error());
            return true;
        }
        Result<WindowFacts> facts = call.app.backend().window_facts(*label);
        if (!facts) {
            responder.reject(facts.error());
            return true;
        }
        reply(responder, *window_fact(call.command, *facts));
        return true;
    }
};

class WebviewService final : public PlatformService {
  public:
    std::string_view name() const override { return "webview"; }

    bool handle(ServiceCall& call) override {
        InvokeResponder& responder = call.call.responder;
        if (call.command == "internal_toggle_devtools") {
            responder.reject(not_supported(name(), call.command));
            return true;
        }
        if (call.command == "get_all_webviews") {
            nlohmann::json all = nlohmann::json::array();
            if (call.app.backend().has_window("main")) {
                all.push_back({{"label", "main"}, {"windowLabel", "main"}});
            }
            reply(responder, all);
            return true;
        }
        if (call.command != "webview_position" && call.command != "webview_size") return false;
        // Our one webview fills its window, so it has the window's inner geometry.
        ServiceArgs args(call.call.payload, call.command);
        Result<std::string> label = target_label(args, call.call.origin);
        if (!label) {
            responder.reject(label.error());
            return true;
        }
        Result<WindowFacts> facts = call.app.backend().window_facts(*label);
        if (!facts) {
            responder.reject(facts.error());
            return true;
        }
        reply(responder, call.command == "webview_size" ? size_json(facts->inner_size)
                                                        : position_json({0, 0}));
        return true;
    }
};

}  // namespace

std::shared_ptr<PlatformService> make_window_service() { return std::make_shared<WindowService>(); }
std::shared_ptr<PlatformService> make_webview_service() {
    return std::make_shared<WebviewService>();
}

}  // namespace quorin::shell
