#include "shell/tray/status_notifier_clicks.hpp"

namespace quorin::shell::tray {

namespace {

TrayIconEvent released(TrayIconEvent::Button button) {
    return {TrayIconEvent::Kind::Click, button, TrayIconEvent::ButtonState::Released};
}

}  // namespace

ItemResponse StatusNotifierClicks::on_request(ItemRequest request, Clock::time_point now,
                                              std::chrono::milliseconds double_click_time) {
    using Button = TrayIconEvent::Button;
    const std::optional<Clock::time_point> last = last_activate_;
    last_activate_.reset();
    switch (request) {
        case ItemRequest::Activate:
            last_activate_ = now;
            // The first click of a double click has toggled the window already; the later
            // ones are the double click alone, so that the run always ends with it shown.
            if (last && now - *last <= double_click_time) {
                return {{{TrayIconEvent::Kind::DoubleClick, Button::Left}}, false};
            }
            return {{released(Button::Left)}, false};
        case ItemRequest::ContextMenu:
            return {{released(Button::Right)}, true};
        case ItemRequest::SecondaryActivate:
            return {{released(Button::Middle)}, false};
        case ItemRequest::Scroll:
            break;  // the tray's events have no wheel
    }
    return {};
}

}  // namespace quorin::shell::tray
