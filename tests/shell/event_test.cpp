#include <gtest/gtest.h>

#include "shell/services/services.hpp"
#include "shell_fixture.hpp"

namespace quorin {
namespace {

class Events : public ::testing::Test {
  protected:
    Events() { EXPECT_TRUE(host.bridge.add_service(shell::make_event_service(host.events)).ok()); }

    std::uint64_t listen(const std::string& event, std::uint64_t handler,
                         nlohmann::json target = {{"kind", "Any"}},
                         shell::PageRef page = {1, "page-1"}) {
        test::Answer answer = host.call(
            "plugin:event|listen", {{"event", event}, {"target", target}, {"handler", handler}},
            test::local_main(std::move(page)));
        EXPECT_TRUE(answer.ok) << answer.text;
        return answer.ok ? answer.json().get<std::uint64_t>() : 0;
    }

    test::ShellHost host;
};

TEST_F(Events, ProgramEmissionsReachEveryListenerOfTheEvent) {
    std::uint64_t first = listen("download_progress", 7, {{"kind", "Any"}}, {4, "fourth"});
    std::uint64_t second = listen("download_progress", 8);
    listen("download_completed", 9);
    ASSERT_NE(first, second);

    // The payload's JSON text travels unchanged, number forms included; each delivery goes to
    // the page that registered its listener.
    ASSERT_TRUE(host.backend->emit("download_progress", R"({"progress":12.50})").ok());
    std::vector<test::PageCall> calls = host.sink->taken();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].webview, "main");
    EXPECT_EQ(calls[0].page.number, 4u);
    EXPECT_EQ(calls[0].page.token, "fourth");
    EXPECT_EQ(calls[1].page.token, "page-1");
    EXPECT_EQ(calls[0].handler, 7u);
    EXPECT_EQ(calls[0].payload, (nlohmann::json{{"event", "download_progress"},
                                                {"id", first},
                                                {"payload", {{"progress", 12.5}}}}));
    EXPECT_EQ(calls[1].handler, 8u);
    EXPECT_EQ(calls[1].payload["id"], second);
}

TEST_F(Events, UnlistenStopsDeliveryToThatListenerOnly) {
    std::uint64_t first = listen("download_failed", 1);
    listen("download_failed", 2);
    EXPECT_EQ(
        host.call("plugin:event|unlisten", {{"event", "download_failed"}, {"eventId", first}}).text,
        "null");
    // An unknown id, or the id under another event, is no error and removes nothing.
    EXPECT_TRUE(host.call("plugin:event|unlisten", {{"event", "other"}, {"eventId", 2}}).ok);
    EXPECT_TRUE(
        host.call("plugin:event|unlisten", {{"event", "download_failed"}, {"eventId", 999}}).ok);

    ASSERT_TRUE(host.backend->emit("download_failed", "{}").ok());
    std::vector<test::PageCall> calls = host.sink->taken();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handler, 2u);
}

TEST_F(Events, APageThatIsGoneHasNoListeners) {
    // A reloaded page numbers its callbacks from 1 again: a listener kept from the page before
    // would call the new page's callback of the same number.
    listen("download_progress", 1);
    listen("download_completed", 2);
    host.bridge.page_left("another view");
    EXPECT_EQ(host.events->listener_count("download_progress"), 1u);

    host.bridge.page_left("main");
    ASSERT_TRUE(host.backend->emit("download_progress", "{}").ok());
    ASSERT_TRUE(host.backend->emit("download_completed", "{}").ok());
    EXPECT_TRUE(host.sink->taken().empty());

    // The new page's own listeners are heard.
    listen("download_progress", 1);
    ASSERT_TRUE(host.backend->emit("download_progress", "{}").ok());
    EXPECT_EQ(host.sink->taken().size(), 1u);
}

TEST_F(Events, PageEmissionsAndTargets) {
    listen("ping", 3);
    EXPECT_EQ(host.call("plugin:event|emit", {{"event", "ping"}, {"payload", {1, 2}}}).text,
              "null");
    EXPECT_EQ(host.call("plugin:event|emit_to",
                        {{"target", {{"kind", "WebviewWindow"}, {"label", "elsewhere"}}},
                         {"event", "ping"}})
                  .text,
              "null");
    EXPECT_TRUE(host.call("plugin:event|emit_to",
                          {{"target", {{"kind", "Window"}, {"label", "main"}}}, {"event", "ping"}})
                    .ok);
    std::vector<test::PageCall> calls = host.sink->taken();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].payload["payload"], nlohmann::json({1, 2}));
    EXPECT_EQ(calls[1].payload["payload"], nullptr);
}

TEST_F(Events, BadArgumentsAreRefusedClearly) {
    struct Case {
        const char* command;
        nlohmann::json args;
        const char* text;
    };
    const Case cases[] = {
        {"listen",
         {{"target", {{"kind", "Any"}}}, {"handler", 1}},
         "invalid args `event` for command `listen`: command listen missing required key event"},
        {"listen",
         {{"event", "a b"}, {"handler", 1}},
         "invalid args `event` for command `listen`: event names may only hold letters, digits, "
         "'-', '/', ':' and '_'"},
        {"listen",
         {{"event", "a"}, {"target", {{"kind", "Nowhere"}}}, {"handler", 1}},
         "invalid args `target` for command `listen`: unknown event target kind Nowhere"},
        {"listen",
         {{"event", "a"}, {"handler", "1"}},
         "invalid args `handler` for command `listen`: invalid type: string \"1\", expected u64"},
        {"unlisten",
         {{"event", "a"}},
         "invalid args `eventId` for command `unlisten`: command unlisten missing required key "
         "eventId"},
    };
    for (const Case& c : cases) {
        test::Answer answer = host.call(std::string("plugin:event|") + c.command, c.args);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.text, c.text);
    }
    EXPECT_FALSE(host.events->emit("bad name", "{}").ok());
    EXPECT_EQ(host.events->listener_count("a"), 0u);
}

}  // namespace
}  // namespace quorin
