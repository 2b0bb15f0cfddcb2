// Closing the window asks first; only "确定" ends the process.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <asio/thread_pool.hpp>

#include "app/close_confirmation.hpp"
#include "shell/services/dialogs.hpp"
#include "support/headless_host.hpp"

namespace {

using quorin::shell::WindowEvent;

struct CloseFixture : ::testing::Test {
    std::shared_ptr<quorin::testing::HeadlessHost> host =
        std::make_shared<quorin::testing::HeadlessHost>();
    std::shared_ptr<quorin::shell::StateManager> state =
        std::make_shared<quorin::shell::StateManager>();
    std::shared_ptr<asio::thread_pool> pool = std::make_shared<asio::thread_pool>(2);
    quorin::shell::AppHandle app{host, state, pool};

    CloseFixture() { state->manage(std::make_shared<quorin::shell::Dialogs>(host)); }

    // Sends a close request and lets the confirmation task finish.
    bool close_and_wait(WindowEvent::Kind kind = WindowEvent::Kind::CloseRequested) {
        WindowEvent event(kind);
        quorin::app::on_window_event(app, "main", event);
        pool->join();
        return event.close_prevented();
    }
};

TEST_F(CloseFixture, AsksWithTheWarningBoxAndOnlyConfirmationExits) {
    struct Case {
        const char* name;
        int answer;  // the chosen button's index; -1: dismissed
        std::optional<int> exit_code;
    };
    const std::vector<Case> cases = {
        {"确定", 0, 0},
        {"取消", 1, std::nullopt},
        {"closed without a choice", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_shared<quorin::testing::HeadlessHost>();
        state = std::make_shared<quorin::shell::StateManager>();
        state->manage(std::make_shared<quorin::shell::Dialogs>(host));
        pool = std::make_shared<asio::thread_pool>(2);
        app = quorin::shell::AppHandle{host, state, pool};
        host->script_dialog_answers({c.answer});

        EXPECT_TRUE(close_and_wait());
        ASSERT_EQ(host->dialogs().size(), 1u);
        const auto dialog = host->dialogs()[0];
        EXPECT_EQ(dialog.title, "退出确认");
        EXPECT_EQ(dialog.message, "确定要退出澜岳应用下载助手吗？");
        EXPECT_EQ(dialog.kind, quorin::shell::MessageKind::Warning);
        EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"确定", "取消"}));
        EXPECT_EQ(host->exit_code(), c.exit_code);
    }
}

TEST_F(CloseFixture, OtherWindowEventsAreLeftToTheShell) {
    for (auto kind :
         {WindowEvent::Kind::Destroyed, WindowEvent::Kind::Focused, WindowEvent::Kind::Unfocused}) {
        EXPECT_FALSE(close_and_wait(kind));
    }
    EXPECT_TRUE(host->dialogs().empty());
}

TEST_F(CloseFixture, EachCloseRequestAsksAgain) {
    host->script_dialog_answers({1, 1});
    EXPECT_TRUE(close_and_wait());
    pool = std::make_shared<asio::thread_pool>(2);
    app = quorin::shell::AppHandle{host, state, pool};
    EXPECT_TRUE(close_and_wait());
    EXPECT_EQ(host->dialogs().size(), 2u);
    EXPECT_FALSE(host->exit_code().has_value());
}

}  // namespace
