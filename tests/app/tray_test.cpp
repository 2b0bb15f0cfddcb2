// The tray's set-up and handlers against a host without a display.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <asio/thread_pool.hpp>

#include "app/tray_setup.hpp"
#include "config/application_context.hpp"
#include "support/headless_host.hpp"

namespace {

using quorin::shell::TrayIconEvent;
using Kind = TrayIconEvent::Kind;
using Button = TrayIconEvent::Button;
using State = TrayIconEvent::ButtonState;

// Keeps each accepted spec for the test to inspect. When `error` is set it answers with that
// instead and records nothing.
class RecordingTray final : public quorin::shell::TrayHost {
  public:
    quorin::Result<void> create_tray(quorin::shell::TraySpec spec) override {
        if (error) return quorin::fail(*error);
        specs.push_back(std::move(spec));
        return {};
    }
    std::optional<std::string> error;
    std::vector<quorin::shell::TraySpec> specs;
};

// Holds an application whose state carries the recording tray and a small window icon for the
// set-up to find. `app` is built from `host` and `state`, so both must stay declared before it:
// members are initialized in declaration order.
struct TrayFixture : ::testing::Test {
    std::shared_ptr<quorin::testing::HeadlessHost> host =
        std::make_shared<quorin::testing::HeadlessHost>();
    std::shared_ptr<quorin::shell::StateManager> state =
        std::make_shared<quorin::shell::StateManager>();
    quorin::shell::AppHandle app{host, state, std::make_shared<asio::thread_pool>(1)};
    std::shared_ptr<RecordingTray> tray = std::make_shared<RecordingTray>();
    // Two pixels wide, three high, four bytes each: 24 bytes. The unequal sides make a swapped
    // width and height show up.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(2 * 3 * 4, 0x7f);

    TrayFixture() {
        // The explicit type argument registers the tray as the `TrayHost` interface, not as
        // `RecordingTray`.
        state->manage<quorin::shell::TrayHost>(tray);
        state->manage(
            std::make_shared<quorin::config::WindowIcon>(quorin::config::WindowIcon{2, 3, pixels}));
    }
};

using Requests = std::vector<std::string>;

TEST_F(TrayFixture, SetupMakesTheMenuAndTheIconFromTheDefaultWindowIcon) {
    ASSERT_TRUE(quorin::app::setup_tray(app).ok());
    ASSERT_EQ(tray->specs.size(), 1u);
    const auto& spec = tray->specs[0];
    EXPECT_EQ(spec.id, "main");
    EXPECT_EQ(spec.tooltip, "澜岳应用下载助手");
    ASSERT_EQ(spec.menu.size(), 3u);
    EXPECT_EQ(spec.menu[0].id, "show");
    EXPECT_EQ(spec.menu[0].text, "显示窗口");
    EXPECT_EQ(spec.menu[1].id, "hide");
    EXPECT_EQ(spec.menu[1].text, "隐藏窗口");
    EXPECT_EQ(spec.menu[2].id, "quit");
    EXPECT_EQ(spec.menu[2].text, "退出应用");
    EXPECT_TRUE(spec.menu_on_left_click);
    EXPECT_EQ(spec.icon_width, 2u);
    EXPECT_EQ(spec.icon_height, 3u);
    // Compares addresses, not contents: the spec must refer to the fixture's own buffer, so
    // `pixels` has to outlive its use.
    EXPECT_EQ(spec.icon_rgba.data(), pixels.data());

    // The handlers reach the program's: the menu's "quit" is an exit request with 0.
    spec.on_menu_event("quit");
    EXPECT_EQ(host->exit_code(), 0);
    // `spec` refers into this vector, so clearing comes after its last use. Without it the shared
    // pointers would form a ring and keep these objects alive.
    tray->specs.clear();  // the handlers hold the application, which holds the tray
}

TEST_F(TrayFixture, SetupFailsWithTheTraysError) {
    tray->error = "no menu";
    const auto result = quorin::app::setup_tray(app);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "no menu");
}

// A left release toggles by visibility, while a double click does not: on a visible window the
// first expects "hide main", the second "show main" and then "focus main".
TEST_F(TrayFixture, IconEventsToggleShowOrLeaveTheWindow) {
    struct Case {
        const char* name;
        TrayIconEvent event;
        std::optional<bool> window_visible;  // none: no window "main"
        Requests expected;
    };
    const std::vector<Case> cases = {
        {"left release hides a visible window",
         {Kind::Click, Button::Left, State::Released},
         true,
         {"hide main"}},
        {"left release shows and focuses a hidden one",
         {Kind::Click, Button::Left, State::Released},
         false,
         {"show main", "focus main"}},
        {"left press changes nothing", {Kind::Click, Button::Left, State::Pressed}, true, {}},
        {"right release changes nothing", {Kind::Click, Button::Right, State::Released}, false, {}},
        {"middle release changes nothing",
         {Kind::Click, Button::Middle, State::Released},
         false,
         {}},
        {"double click shows a visible window too",
         {Kind::DoubleClick, Button::Left},
         true,
         {"show main", "focus main"}},
        {"double click with the right button",
         {Kind::DoubleClick, Button::Right},
         false,
         {"show main", "focus main"}},
        {"pointer moving changes nothing", {Kind::Move}, false, {}},
        {"pointer entering changes nothing", {Kind::Enter}, false, {}},
        {"pointer leaving changes nothing", {Kind::Leave}, false, {}},
        {"no window: left release does nothing",
         {Kind::Click, Button::Left, State::Released},
         std::nullopt,
         {}},
        {"no window: double click does nothing",
         {Kind::DoubleClick, Button::Left},
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host for each case keeps its requests out of the next case's list; the state
        // manager is shared.
        auto case_host = std::make_shared<quorin::testing::HeadlessHost>();
        // Tests whether a value is present, not the value: `false` still adds the window, as a
        // hidden one, and only an empty optional leaves the host without "main".
        if (c.window_visible) case_host->add_window("main", *c.window_visible);
        quorin::shell::AppHandle case_app{case_host, state, std::make_shared<asio::thread_pool>(1)};
        quorin::app::on_tray_icon_event(case_app, c.event);
        // The lists are compared in order, so showing must come before focusing.
        EXPECT_EQ(case_host->window_requests(), c.expected);
        EXPECT_FALSE(case_host->exit_code().has_value());
    }
}

// Unlike the icon's left release, "show" is no toggle: a visible window gets the same two requests
// as a hidden one. Ids must match exactly, so "Quit" and the empty id lead to no request and no
// exit.
TEST_F(TrayFixture, MenuItemsShowHideAndQuit) {
    struct Case {
        const char* id;
        std::optional<bool> window_visible;
        Requests expected;
        std::optional<int> exit_code;
    };
    const std::vector<Case> cases = {
        {"show", false, {"show main", "focus main"}, std::nullopt},
        {"show", true, {"show main", "focus main"}, std::nullopt},
        {"hide", true, {"hide main"}, std::nullopt},
        {"show", std::nullopt, {}, std::nullopt},
        {"hide", std::nullopt, {}, std::nullopt},
        {"quit", true, {}, 0},
        {"Quit", true, {}, std::nullopt},
        {"", true, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto case_host = std::make_shared<quorin::testing::HeadlessHost>();
        if (c.window_visible) case_host->add_window("main", *c.window_visible);
        quorin::shell::AppHandle case_app{case_host, state, std::make_shared<asio::thread_pool>(1)};
        quorin::app::on_tray_menu_event(case_app, c.id);
        EXPECT_EQ(case_host->window_requests(), c.expected);
        // An empty optional means that no exit was requested, which is different from an exit with
        // code 0.
        EXPECT_EQ(case_host->exit_code(), c.exit_code);
    }
}

TEST_F(TrayFixture, FailingWindowRequestsAreIgnored) {
    // The window has to exist, or the handlers would have nothing to request and the failure would
    // go untested. Being hidden, it sends the left release down the show branch.
    host->add_window("main", false);
    host->fail_window_requests("the event loop no longer takes requests");
    // Both handlers must return normally although the host refuses their requests, and the second
    // is called after the first has already met the failure.
    quorin::app::on_tray_menu_event(app, "show");
    quorin::app::on_tray_icon_event(app, {Kind::Click, Button::Left, State::Released});
    EXPECT_FALSE(host->exit_code().has_value());
}

}  // namespace
