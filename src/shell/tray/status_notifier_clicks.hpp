#pragma once
// How a StatusNotifierItem host's requests become the tray's pointer events. A host sends one
// request per user action and never the button press itself: Activate for its primary click
// (the left-button release), ContextMenu for the menu, SecondaryActivate for the middle
// button, Scroll for the wheel. A double click reaches the item as Activate in quick
// succession, so it is recognised here by the time between them. Hosts differ in how many:
// one a click (on the release), or one a press plus one for the double press (three in all),
// so every Activate within the time of the one before belongs to the same double click.
#include <chrono>
#include <optional>
#include <vector>

#include "shell/tray.hpp"

namespace quorin::shell::tray {

enum class ItemRequest { Activate, SecondaryActivate, ContextMenu, Scroll };

struct ItemResponse {
    std::vector<TrayIconEvent> events;  // for the tray's pointer-event handler, in order
    bool open_menu = false;             // the item shows its menu itself
};

class StatusNotifierClicks {
  public:
    using Clock = std::chrono::steady_clock;

    // `now` is when the request arrived; `double_click_time` the desktop's longest gap
    // between the two clicks of a double click, read per request since the user may change it.
    ItemResponse on_request(ItemRequest request, Clock::time_point now,
                            std::chrono::milliseconds double_click_time);

  private:
    // The last Activate; none after any other request, which ends a run of clicks.
    std::optional<Clock::time_point> last_activate_;
};

}  // namespace quorin::shell::tray
