#pragma once
// The page's event listeners and the delivery of events to them.
//
// The host's `AppBackend::emit` forwards to `EventHub::emit`, so the program's emissions and
// the page's own "plugin:event|emit" reach the same listeners. Each delivery calls the
// listener's page callback with {"event": name, "id": listener id, "payload": value}.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/page_sink.hpp"
#include "util/result.hpp"

namespace quorin::shell {

// Whom an emission is for, or whose emissions a listener wants.
struct EventTarget {
    enum class Kind { Any, AnyLabel, App, Window, Webview, WebviewWindow };
    Kind kind = Kind::Any;
    std::string label;  // for the labelled kinds
};

class EventHub {
  public:
    explicit EventHub(std::shared_ptr<PageSink> sink);

    // Registers the page callback `handler_id` of the page `page` of `webview_label` for
    // `event`; returns the listener's id (never 0, never reused). Its deliveries go to that page
    // only.
    std::uint64_t listen(std::string event, EventTarget target, std::string webview_label,
                         PageRef page, std::uint64_t handler_id);
    // Removes the listener; an unknown id, or one of another event, is no error.
    void unlisten(std::string_view event, std::uint64_t listener_id);
    // Removes every listener of that webview's page, which is gone: the next page numbers its
    // callbacks afresh, and an old listener would call one of the new page's.
    void forget_webview(std::string_view webview_label);

    // Delivers `payload_json` (a JSON text, passed on byte for byte) to every listener of
    // `event` that the target reaches. Safe from any thread; never waits for the page.
    Result<void> emit(std::string_view event, std::string_view payload_json);
    Result<void> emit_to(const EventTarget& target, std::string_view event,
                         std::string_view payload_json);

    std::size_t listener_count(std::string_view event) const;

  private:
    struct Listener {
        std::uint64_t id;
        std::string event;
        EventTarget target;
        std::string webview_label;
        PageRef page;
        std::uint64_t handler_id;
    };

    std::shared_ptr<PageSink> sink_;
    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::vector<Listener> listeners_;
};

// Event names: non-empty, of ASCII letters, digits, '-', '/', ':' and '_'.
bool is_valid_event_name(std::string_view name);

}  // namespace quorin::shell
