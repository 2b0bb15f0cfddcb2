#include "commands/window_commands.hpp"

#include <gtest/gtest.h>

#include "support/headless_app.hpp"

namespace quorin::commands {
namespace {

using testing::HeadlessApp;

TEST(WindowCommands, AMissingMainWindowIsSuccess) {
    HeadlessApp app;
    app.host().add_window("other", false);
    for (const char* name : {"show_window", "hide_window"}) {
        const auto answer = app.invoke(name);
        EXPECT_TRUE(answer.ok) << name;
        EXPECT_EQ(answer.text, "null");
    }
    EXPECT_TRUE(app.host().window_requests().empty());
}

TEST(WindowCommands, ShowIsFollowedByFocusAndHideStandsAlone) {
    HeadlessApp app;
    app.host().add_window("main", false);
    EXPECT_EQ(app.invoke("show_window").text, "null");
    EXPECT_EQ(app.invoke("hide_window").text, "null");
    EXPECT_EQ(app.host().window_requests(),
              (std::vector<std::string>{"show main", "focus main", "hide main"}));
}

TEST(WindowCommands, ARefusedRequestIsTheCallsError) {
    HeadlessApp app;
    app.host().add_window("main", true);
    app.host().fail_window_requests("the event loop is closed");
    for (const char* name : {"show_window", "hide_window"}) {
        const auto answer = app.invoke(name);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_EQ(answer.text, "the event loop is closed");
    }
}

TEST(WindowCommands, QuitRequestsExitCodeZeroAndAnswersNull) {
    HeadlessApp app;
    const auto answer = app.invoke("quit_app", nlohmann::json{{"code", 3}});
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, "null");
    EXPECT_EQ(app.host().exit_code(), std::optional<int>(0));
}

}  // namespace
}  // namespace quorin::commands
