#include "shell/tray/status_notifier_clicks.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorin::shell::tray {
namespace {

using namespace std::chrono_literals;

struct Step {
    ItemRequest request;
    std::chrono::milliseconds at;  // on the test's clock
};

// One line per outcome: "left release", "double click", "right release", "middle release",
// and "menu" when the item opens its menu.
std::vector<std::string> outcome(const ItemResponse& response) {
    std::vector<std::string> lines;
    for (const auto& event : response.events) {
        const char* button = event.button == TrayIconEvent::Button::Left    ? "left"
                             : event.button == TrayIconEvent::Button::Right ? "right"
                                                                            : "middle";
        if (event.kind == TrayIconEvent::Kind::DoubleClick) {
            lines.push_back(std::string("double click ") + button);
        } else if (event.kind == TrayIconEvent::Kind::Click) {
            const bool released = event.state == TrayIconEvent::ButtonState::Released;
            lines.push_back(std::string(button) + (released ? " release" : " press"));
        } else {
            lines.push_back("pointer");
        }
    }
    if (response.open_menu) lines.push_back("menu");
    return lines;
}

TEST(StatusNotifierClicks, MapsTheHostsRequestsToPointerEvents) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::chrono::milliseconds double_click_time;
        std::vector<std::string> expected;
    };
    const auto A = ItemRequest::Activate;
    const std::vector<Case> cases = {
        {"one Activate is a left release", {{A, 0ms}}, 400ms, {"left release"}},
        {"a second Activate within the time is a double click alone",
         {{A, 0ms}, {A, 250ms}},
         400ms,
         {"left release", "double click left"}},
        {"exactly at the time still counts",
         {{A, 0ms}, {A, 400ms}},
         400ms,
         {"left release", "double click left"}},
        {"after the time it is another click",
         {{A, 0ms}, {A, 401ms}},
         400ms,
         {"left release", "left release"}},
        {"the desktop's time decides, not a fixed one",
         {{A, 0ms}, {A, 900ms}},
         1000ms,
         {"left release", "double click left"}},
        {"a host that sends a third for the double press: still one double click",
         {{A, 0ms}, {A, 90ms}, {A, 210ms}},
         400ms,
         {"left release", "double click left", "double click left"}},
        {"each Activate is timed from the one before",
         {{A, 0ms}, {A, 300ms}, {A, 600ms}, {A, 1001ms}},
         400ms,
         {"left release", "double click left", "double click left", "left release"}},
        {"slow clicks each toggle",
         {{A, 0ms}, {A, 500ms}, {A, 1000ms}},
         400ms,
         {"left release", "left release", "left release"}},
        {"ContextMenu is a right click and opens the menu",
         {{ItemRequest::ContextMenu, 0ms}},
         400ms,
         {"right release", "menu"}},
        {"SecondaryActivate is the middle button",
         {{ItemRequest::SecondaryActivate, 0ms}},
         400ms,
         {"middle release"}},
        {"Scroll gives nothing", {{ItemRequest::Scroll, 0ms}}, 400ms, {}},
        {"another request between two Activate ends the run",
         {{A, 0ms}, {ItemRequest::ContextMenu, 50ms}, {A, 100ms}},
         400ms,
         {"left release", "right release", "menu", "left release"}},
        {"so does a scroll",
         {{A, 0ms}, {ItemRequest::Scroll, 50ms}, {A, 100ms}},
         400ms,
         {"left release", "left release"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatusNotifierClicks clicks;
        const auto start = StatusNotifierClicks::Clock::time_point{} + 1h;
        std::vector<std::string> lines;
        for (const auto& step : c.steps) {
            for (auto& line :
                 outcome(clicks.on_request(step.request, start + step.at, c.double_click_time))) {
                lines.push_back(std::move(line));
            }
        }
        EXPECT_EQ(lines, c.expected);
    }
}

}  // namespace
}  // namespace quorin::shell::tray
