// "plugin:event|...": the page's listeners and its own emissions.
//
//   listen   {event, target: {kind, label?}, handler} -> listener id
//   unlisten {event, eventId}                         -> null
//   emit     {event, payload?}                        -> null
//   emit_to  {target, event, payload?}                -> null
// Each delivery calls the page callback `handler` with {event, id, payload}.
#include "shell/services/service_args.hpp"
#include "shell/services/services.hpp"

namespace quorin::shell {

namespace {

Result<EventTarget> read_target(const ServiceArgs& args, std::string_view key) {
    const nlohmann::json& value = args.raw(key);
    if (value.is_null()) return EventTarget{};
    // A bare label is a window label.
    if (value.is_string())
        return EventTarget{EventTarget::Kind::AnyLabel, value.get<std::string>()};
    if (!value.is_object() || !value.contains("kind") || !value["kind"].is_string()) {
        return args.invalid(key, "expected an event target {kind, label}");
    }
    static const std::pair<std::string_view, EventTarget::Kind> kKinds[] = {
        {"Any", EventTarget::Kind::Any},
        {"AnyLabel", EventTarget::Kind::AnyLabel},
        {"App", EventTarget::Kind::App},
        {"Window", EventTarget::Kind::Window},
        {"Webview", EventTarget::Kind::Webview},
        {"WebviewWindow", EventTarget::Kind::WebviewWindow},
    };
    std::string kind = value["kind"].get<std::string>();
    for (const auto& [name, target_kind] : kKinds) {
        if (name != kind) continue;
        EventTarget target{target_kind, {}};
        if (target_kind == EventTarget::Kind::Any || target_kind == EventTarget::Kind::App) {
            return target;
        }
        if (!value.contains("label") || !value["label"].is_string()) {
            return args.invalid(key, "event target " + kind + " needs a label");
        }
        target.label = value["label"].get<std::string>();
        return target;
    }
    return args.invalid(key, "unknown event target kind " + kind);
}

Result<std::string> read_event_name(const ServiceArgs& args) {
    Result<std::string> event = args.string("event");
    if (event && !is_valid_event_name(*event)) {
        return args.invalid("event",
                            "event names may only hold letters, digits, '-', '/', ':' and '_'");
    }
    return event;
}

class EventService final : public PlatformService {
  public:
    explicit EventService(std::shared_ptr<EventHub> events) : events_(std::move(events)) {}

    std::string_view name() const override { return "event"; }

    bool handle(ServiceCall& call) override {
        std::optional<Result<nlohmann::json>> result = run(call);
        if (!result) return false;
        reply(call.call.responder, *result);
        return true;
    }

    void page_left(std::string_view webview_label) override {
        events_->forget_webview(webview_label);
    }

  private:
    std::optional<Result<nlohmann::json>> run(ServiceCall& call) {
        ServiceArgs args(call.call.payload, call.command);
        if (call.command == "listen") return listen(args, call.call.origin);
        if (call.command == "unlisten") return unlisten(args);
        if (call.command == "emit") return emit(args, nullptr);
        if (call.command == "emit_to") {
            Result<EventTarget> target = read_target(args, "target");
            if (!target) return fail(target.error());
            return emit(args, &*target);
        }
        return std::nullopt;
    }

    Result<nlohmann::json> listen(const ServiceArgs& args, const InvokeOrigin& origin) {
        Result<std::string> event = read_event_name(args);
        if (!event) return fail(event.error());
        Result<EventTarget> target = read_target(args, "target");
        if (!target) return fail(target.error());
        Result<std::uint64_t> handler = args.unsigned_number("handler");
        if (!handler) return fail(handler.error());
        return nlohmann::json(
            events_->listen(*event, *target, origin.webview_label, origin.page, *handler));
    }

    Result<nlohmann::json> unlisten(const ServiceArgs& args) {
        Result<std::string> event = read_event_name(args);
        if (!event) return fail(event.error());
        Result<std::uint64_t> id = args.unsigned_number("eventId");
        if (!id) return fail(id.error());
        events_->unlisten(*event, *id);
        return nlohmann::json(nullptr);
    }

    Result<nlohmann::json> emit(const ServiceArgs& args, const EventTarget* target) {
        Result<std::string> event = read_event_name(args);
        if (!event) return fail(event.error());
        std::string payload = args.raw("payload").dump();
        Result<void> sent =
            target ? events_->emit_to(*target, *event, payload) : events_->emit(*event, payload);
        if (!sent) return fail(sent.error());
        return nlohmann::json(nullptr);
    }

    std::shared_ptr<EventHub> events_;
};

}  // namespace

std::shared_ptr<PlatformService> make_event_service(std::shared_ptr<EventHub> events) {
    return std::make_shared<EventService>(std::move(events));
}

}  // namespace quorin::shell
