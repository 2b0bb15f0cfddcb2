#include "shell/bridge/page_call.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "page_script_args.hpp"

namespace quorin::shell {
namespace {

TEST(PageCall, TakesTheCommandItsArgumentsAndItsAddressFromTheMessage) {
    struct Case {
        const char* message;
        const char* command;  // nullptr: refused
        const char* args;
        bool addressed;  // names page "p" and call 1
    };
    const Case cases[] = {
        {R"({"cmd":"greet","args":{"name":"世界"},"page":"p","call":1})", "greet",
         R"({"name":"世界"})", true},
        {R"({"cmd":"get_download_tasks","call":1,"page":"p"})", "get_download_tasks", "{}", true},
        {R"({"args":[1],"cmd":""})", "", "[1]", false},
        {R"({"cmd":"x","args":null,"page":"p"})", "x", "null", false},
        {R"({"cmd":"x","page":1,"call":1})", "x", "{}", false},
        {R"({"cmd":"x","page":"p","call":-1})", "x", "{}", false},
        {R"({"cmd":"x","page":"p","call":1.5})", "x", "{}", false},
        {R"({"cmd":"x","page":"p","call":"1"})", "x", "{}", false},
        {R"({"cmd":7,"page":"p","call":1})", nullptr, nullptr, false},
        {R"({"command":"greet"})", nullptr, nullptr, false},
        {R"(["greet"])", nullptr, nullptr, false},
        {"", nullptr, nullptr, false},
        {R"({"cmd":"greet")", nullptr, nullptr, false},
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
        ASSERT_EQ(call->reply_to.has_value(), c.addressed) << c.message;
        if (c.addressed) {
            EXPECT_EQ(call->reply_to->page, "p");
            EXPECT_EQ(call->reply_to->call, 1u);
        }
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

TEST(PageCall, TheAnswersScriptHandsOverTheEnvelopeAndRunsNothingElse) {
    // Answers that would end a string early, break its line or smuggle in script of their own,
    // and a command's text that is not JSON at all: each envelope reaches the page as one
    // string, the envelope page_answer_json writes (with U+FFFD for bytes that are not UTF-8).
    struct Case {
        InvokeResponder::Answer answer;
        std::string handed;
    };
    const Case cases[] = {
        {{true, R"("say \"hi\"")"}, R"({"ok":true,"value":"say \"hi\""})"},
        {{true, R"(["a\\b"])"}, R"({"ok":true,"value":["a\\b"]})"},
        {{true, "\"\xE2\x80\xA8 \xE2\x80\xA9\""},
         "{\"ok\":true,\"value\":\"\xE2\x80\xA8 \xE2\x80\xA9\"}"},
        {{true, "line\nbreak\r\t\x01"}, "{\"ok\":true,\"value\":line\nbreak\r\t\x01}"},
        {{true, R"(");alert(1);//)"}, R"({"ok":true,"value":");alert(1);//})"},
        {{true, "</script><script>alert(1)</script>"},
         R"({"ok":true,"value":</script><script>alert(1)</script>})"},
        {{true, "bad \xff byte \xE4\xB8"},
         "{\"ok\":true,\"value\":bad \xEF\xBF\xBD byte \xEF\xBF\xBD\xEF\xBF\xBD}"},
        {{true, ""}, R"({"ok":true,"value":})"},
        {{false, "\");alert(1);//\n"}, R"({"ok":false,"error":"\");alert(1);//\n"})"},
        {{false, "bad \xff"}, "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD\"}"},
    };
    for (const Case& c : cases) {
        const std::string script = page_answer_script({"tok-\"1\"", 42}, c.answer);
        const test::HandOver handed = test::hand_over(script);
        ASSERT_TRUE(handed.whole) << script;
        EXPECT_EQ(handed.page, "tok-\"1\"");
        EXPECT_EQ(handed.call, 42u);
        EXPECT_EQ(handed.envelope, c.handed) << script;
    }
}

}  // namespace
}  // namespace quorin::shell
