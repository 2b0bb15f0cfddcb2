// Closing the window asks first; only "确定" ends the process. Each box waits on a thread of
// the dialogs' own, and each close request opens one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "app/close_confirmation.hpp"
#include "shell/services/dialogs.hpp"
#include "support/headless_host.hpp"

namespace {

using namespace std::chrono_literals;
using quorin::shell::WindowEvent;

// A host whose boxes stand until the test answers them, or dismisses those it left standing.
class HeldBoxes : public quorin::testing::HeadlessHost {
  public:
    int show_message_dialog(const quorin::shell::MessageDialog&) override {
        std::unique_lock lock(mutex_);
        ++shown_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !answers_.empty() || dismissing_; });
        if (answers_.empty()) return -1;
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    bool wait_until_shown(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return shown_ >= count; });
    }
    void answer(int button) {
        std::lock_guard lock(mutex_);
        answers_.push_back(button);
        changed_.notify_all();
    }
    int shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // Every box without an answer, standing or still to come, is closed without a choice.
    void dismiss_the_rest() {
        std::lock_guard lock(mutex_);
        dismissing_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int shown_ = 0;
    std::deque<int> answers_;  // each taken by one standing box
    bool dismissing_ = false;
};

// Dismisses the boxes a test leaves standing as it ends, however it ends: a failed test then
// ends at once, not when ctest stops it, still waiting for its dialogs' threads.
struct DismissedAtTheEnd {
    HeldBoxes& boxes;
    ~DismissedAtTheEnd() { boxes.dismiss_the_rest(); }
};

template <class Host>
struct App {
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<quorin::shell::StateManager> state =
        std::make_shared<quorin::shell::StateManager>();
    std::shared_ptr<asio::thread_pool> pool = std::make_shared<asio::thread_pool>(1);
    quorin::shell::AppHandle handle{host, state, pool};
    std::shared_ptr<quorin::shell::Dialogs> dialogs =
        std::make_shared<quorin::shell::Dialogs>(host);

    App() { state->manage(dialogs); }
    ~App() {
        dialogs->join_waiting();
        pool->join();
    }

    // Sends one window event; true when its close was stopped.
    bool send(WindowEvent::Kind kind = WindowEvent::Kind::CloseRequested) {
        WindowEvent event(kind);
        quorin::app::on_window_event(handle, "main", event);
        return event.close_prevented();
    }
};

TEST(CloseConfirmation, AsksWithTheWarningBoxAndOnlyConfirmationExits) {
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
        App<quorin::testing::HeadlessHost> app;
        app.host->script_dialog_answers({c.answer});

        EXPECT_TRUE(app.send());
        app.dialogs->join_waiting();
        ASSERT_EQ(app.host->dialogs().size(), 1u);
        const auto dialog = app.host->dialogs()[0];
        EXPECT_EQ(dialog.title, "退出确认");
        EXPECT_EQ(dialog.message, "确定要退出澜岳应用下载助手吗？");
        EXPECT_EQ(dialog.kind, quorin::shell::MessageKind::Warning);
        EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"确定", "取消"}));
        EXPECT_EQ(app.host->exit_code(), c.exit_code);
    }
}

TEST(CloseConfirmation, OtherWindowEventsAreLeftToTheShell) {
    App<quorin::testing::HeadlessHost> app;
    for (auto kind :
         {WindowEvent::Kind::Destroyed, WindowEvent::Kind::Focused, WindowEvent::Kind::Unfocused}) {
        EXPECT_FALSE(app.send(kind));
    }
    app.dialogs->join_waiting();
    EXPECT_TRUE(app.host->dialogs().empty());
}

TEST(CloseConfirmation, EachCloseRequestAsksOnItsOwnAndTheCommandPoolStaysFree) {
    App<HeldBoxes> app;
    const DismissedAtTheEnd dismissed{*app.host};
    for (int click = 0; click < 2; ++click) EXPECT_TRUE(app.send());
    ASSERT_TRUE(app.host->wait_until_shown(2)) << app.host->shown() << " of 2 boxes shown";

    // The pool's only thread still runs commands while both boxes wait for the user.
    std::promise<void> ran;
    asio::post(*app.pool, [&ran] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);

    app.host->answer(1);  // "取消" in one box
    app.host->answer(0);  // "确定" in the other
    app.dialogs->join_waiting();
    EXPECT_EQ(app.host->shown(), 2);
    EXPECT_EQ(app.host->exit_code(), 0);
}

}  // namespace
