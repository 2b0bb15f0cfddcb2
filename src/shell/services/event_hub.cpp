#include "shell/services/event_hub.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace quorin::shell {

namespace {

// Whether an emission for `to` reaches a listener that asked for `wanted` from `webview`.
// Our windows and webviews share their labels ("main"), so every labelled kind names the
// webview the listener lives in.
bool reaches(const EventTarget& to, const EventTarget& wanted, std::string_view webview) {
    switch (to.kind) {
        case EventTarget::Kind::Any:
            return true;
        case EventTarget::Kind::App:
            return wanted.kind == EventTarget::Kind::Any || wanted.kind == EventTarget::Kind::App;
        default:
            return webview == to.label;
    }
}

std::string delivery_json(std::string_view event, std::uint64_t listener_id,
                          std::string_view payload_json) {
    std::string text = "{\"event\":";
    text += nlohmann::json(std::string(event)).dump();
    text += ",\"id\":" + std::to_string(listener_id) + ",\"payload\":";
    text += payload_json.empty() ? std::string_view("null") : payload_json;
    text += "}";
    return text;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

EventHub::EventHub(std::shared_ptr<PageSink> sink) : sink_(std::move(sink)) {}

std::uint64_t EventHub::listen(std::string event, EventTarget target, std::string webview_label,
                               PageRef page, std::uint64_t handler_id) {
    std::lock_guard lock(mutex_);
    std::uint64_t id = next_id_++;
    listeners_.push_back({id, std::move(event), std::move(target), std::move(webview_label),
                          std::move(page), handler_id});
    return id;
}

void EventHub::unlisten(std::string_view event, std::uint64_t listener_id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.id == listener_id && listener.event == event;
    });
}

void EventHub::forget_webview(std::string_view webview_label) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.webview_label == webview_label;
    });
}

Result<void> EventHub::emit(std::string_view event, std::string_view payload_json) {
    return emit_to(EventTarget{}, event, payload_json);
}

Result<void> EventHub::emit_to(const EventTarget& target, std::string_view event,
                               std::string_view payload_json) {
    if (!is_valid_event_name(event)) {
        return fail("invalid event name \"" + std::string(event) + "\"");
    }
    struct Delivery {
        std::string webview;
        PageRef page;
        std::uint64_t handler;
        std::string json;
    };
    std::vector<Delivery> deliveries;
    {
        std::lock_guard lock(mutex_);
        for (const Listener& listener : listeners_) {
            if (listener.event != event) continue;
            if (!reaches(target, listener.target, listener.webview_label)) continue;
            deliveries.push_back({listener.webview_label, listener.page, listener.handler_id,
                                  delivery_json(event, listener.id, payload_json)});
        }
    }
    // The page is called outside the lock: a sink may take its time or call back in.
    for (Delivery& delivery : deliveries) {
        sink_->dispatch_callback(delivery.webview, delivery.page, delivery.handler,
                                 std::move(delivery.json));
    }
    return {};
}

std::size_t EventHub::listener_count(std::string_view event) const {
    std::lock_guard lock(mutex_);
    return std::count_if(listeners_.begin(), listeners_.end(),
                         [&](const Listener& listener) { return listener.event == event; });
}

}  // namespace quorin::shell
