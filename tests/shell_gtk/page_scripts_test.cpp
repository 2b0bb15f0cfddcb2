// The bridge script as the page runs it, in a script engine of the test's own, fed with what
// the core sends: each "page" is a context of its own with the bridge in place, its messages to
// the core kept for the test to pass on.
#include "shell/gtk/page_scripts.hpp"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>
#include <vector>

#include "shell/bridge/page_call.hpp"
#include "shell/services/services.hpp"
#include "shell/shell_fixture.hpp"

namespace quorin::shell {
namespace {

class ScriptedPage {
  public:
    // `seed` makes the page's random token, so that two pages have two tokens.
    explicit ScriptedPage(unsigned seed) : context_(jsc_context_new()) {
        run("globalThis.window = globalThis;"
            "window.crypto = { getRandomValues: (a) => a.map((_, i) => " +
            std::to_string(seed) +
            " * 7919 + i) };"
            "window.posted = [];"
            "window.webkit = { messageHandlers: { quorin: { postMessage: (m) => {"
            "  posted.push(m); return new Promise(() => {}); } } } };");
        run(std::string(gtk::bridge_script()));
    }
    ScriptedPage(const ScriptedPage&) = delete;
    ScriptedPage& operator=(const ScriptedPage&) = delete;
    ~ScriptedPage() { g_object_unref(context_); }

    // The script's value as JSON, or "threw: MESSAGE".
    std::string run(const std::string& script) {
        JSCValue* value = jsc_context_evaluate(context_, script.data(), gssize(script.size()));
        std::string result;
        if (JSCException* thrown = jsc_context_get_exception(context_)) {
            result = std::string("threw: ") + jsc_exception_get_message(thrown);
            jsc_context_clear_exception(context_);
        } else if (jsc_value_is_undefined(value)) {
            result = "undefined";
        } else if (char* json = jsc_value_to_json(value, 0)) {
            result = json;
            g_free(json);
        }
        g_object_unref(value);
        return result;
    }

    // The messages the page posted to the core since the last call.
    std::vector<std::string> posted() {
        nlohmann::json messages = nlohmann::json::parse(run("posted.splice(0)"));
        return messages.get<std::vector<std::string>>();
    }

  private:
    JSCContext* context_;
};

// The page's calls, passed to the host as the web view does: from the web view "main", the
// view's page `page_number`.
std::vector<test::Answer> pass_on(test::ShellHost& host, ScriptedPage& page,
                                  std::uint64_t page_number) {
    std::vector<test::Answer> answers;
    for (const std::string& message : page.posted()) {
        Result<PageCall> call = parse_page_call(message);
        EXPECT_TRUE(call && call->reply_to) << message;
        if (!call || !call->reply_to) continue;
        answers.push_back(host.call(call->command, call->args,
                                    test::local_main({page_number, call->reply_to->page})));
    }
    return answers;
}

// Runs what reached the sink in `page`, as WebKit runs it in whatever page the view shows.
void deliver_in(test::ShellHost& host, ScriptedPage& page) {
    for (const test::PageCall& delivery : host.sink->taken()) {
        EXPECT_EQ(page.run(page_callback_script(delivery.page.token, delivery.handler,
                                                delivery.payload.dump())),
                  "undefined");
    }
}

TEST(PageScripts, AnEventReachesOnlyThePageWhoseListenerItIs) {
    test::ShellHost host;
    ASSERT_TRUE(host.bridge.add_service(make_event_service(host.events)).ok());
    const std::string listen =
        "window.heard = [];"
        "const handler = __QUORIN_BRIDGE__.registerCallback((m) => heard.push(m.payload));"
        "__QUORIN_BRIDGE__.invoke('plugin:event|listen',"
        "  { event: 'ping', target: { kind: 'Any' }, handler });"
        "handler";

    ScriptedPage first(1);
    ASSERT_EQ(first.run(listen), "1");
    const std::vector<test::Answer> listened = pass_on(host, first, 1);
    ASSERT_EQ(listened.size(), 1u);
    ASSERT_TRUE(listened[0].ok) << listened[0].text;
    ASSERT_TRUE(host.backend->emit("ping", "\"to the first page\"").ok());
    deliver_in(host, first);
    EXPECT_EQ(first.run("heard"), R"(["to the first page"])");

    // The view commits a new page before the core hears of it: the old listener is still there,
    // and its delivery runs in the new page, which has a callback 1 of its own.
    ScriptedPage second(2);
    ASSERT_EQ(second.run("window.heard = [];"
                         "__QUORIN_BRIDGE__.registerCallback((m) => heard.push(m.payload))"),
              "1");
    ASSERT_TRUE(host.backend->emit("ping", "\"to the first page again\"").ok());
    deliver_in(host, second);
    EXPECT_EQ(second.run("heard"), "[]");
}

}  // namespace
}  // namespace quorin::shell
