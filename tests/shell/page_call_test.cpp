#include "shell/bridge/page_call.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorin::shell {
namespace {

TEST(PageCall, TakesTheCommandAndItsArgumentsFromTheMessage) {
    struct Case {
        const char* message;
        const char* command;  // nullptr: refused
        const char* args;
    };
    const Case cases[] = {
        {R"({"cmd":"greet","args":{"name":"世界"}})", "greet", R"({"name":"世界"})"},
        {R"({"cmd":"get_download_tasks"})", "get_download_tasks", "{}"},
        {R"({"args":[1],"cmd":""})", "", "[1]"},
        {R"({"cmd":"x","args":null})", "x", "null"},
        {R"({"cmd":7})", nullptr, nullptr},
        {R"({"command":"greet"})", nullptr, nullptr},
        {R"(["greet"])", nullptr, nullptr},
        {"", nullptr, nullptr},
        {R"({"cmd":"greet")", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto call = parse_page_call(c.message);
        if (c.command == nullptr) {
            ASSERT_FALSE(call) << c.message;
            EXPECT_EQ(call.error(), "a page call needs a command name");
            continue;
        }
        ASSERT_TRUE(call) << c.message;
        EXPECT_EQ(call->command, c.command);
        EXPECT_EQ(call->args, nlohmann::json::parse(c.args)) << c.message;
    }
}

TEST(PageCall, AnswersAreOneJsonEnvelope) {
    struct Case {
        InvokeResponder::Answer answer;
        const char* envelope;
    };
    const Case cases[] = {
        {{true, R"(["a",1])"}, R"({"ok":true,"value":["a",1]})"},
        {{true, "null"}, R"({"ok":true,"value":null})"},
        {{false, "原始下载任务不存在"}, R"({"ok":false,"error":"原始下载任务不存在"})"},
        {{false, "say \"no\"\n"}, R"({"ok":false,"error":"say \"no\"\n"})"},
        {{false, "bad \xff byte"}, "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD byte\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_answer_json(c.answer), c.envelope) << c.answer.text;
    }
}

}  // namespace
}  // namespace quorin::shell
