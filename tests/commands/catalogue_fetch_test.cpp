/*
 * Runs fetch_remote_json against a local test server and checks the request it sends, how the body
 * becomes UTF-8 text and which error text a failure gives. Errors of the request start with 请求失败,
 * errors of the body with 读取响应失败, and a status outside 2xx with HTTP错误. The usual path is to
 * register a route, fetch it and compare the result as one string, in places also reading the
 * server's log to see what arrived. The last test sends the fetch as a command through
 * invoke_handler, beside a second command on the same pool.
 */
#include "commands/catalogue_fetch.hpp"

#include <cstdlib>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"
#include "support/headless_host.hpp"
#include "support/manual_clock.hpp"
#include "support/test_server.hpp"

namespace quorin::commands {
namespace {

using namespace std::chrono_literals;
using test::Route;
using test::TestServer;

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

// gtest builds a new fixture for each test, so routes and logged requests do not carry over from
// one test to the next. Within a test they do, which matters wherever requests are counted.
class CatalogueFetch : public ::testing::Test {
  protected:
    // Takes a path on the test server. Tests that already hold a full address, such as one from
    // redirect_chain, call fetch_remote_json themselves.
    Result<std::string> fetch(const std::string& path, CatalogueFetchOptions options = {5000ms}) {
        return fetch_remote_json(server.url(path), options);
    }
    // A large answer is cut short, so that a failing check does not print megabytes.
    std::string error_of(const Result<std::string>& result) {
        // The `(ok) ` mark lets one string comparison cover both outcomes, since a body cannot
        // then pass for an error text. The cut is at 200 bytes, so a longer body cannot be
        // compared whole through this method.
        return result ? "(ok) " + result->substr(0, 200) : result.error();
    }

    TestServer server;
};

TEST_F(CatalogueFetch, SendsOnePlainGetWithTheAcceptHeaderOnly) {
    server.route("/store/app.json", Route::text("[{\"id\":\"中\"}]", "application/json"));
    auto result = fetch_remote_json(server.url("/store/app.json"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, "[{\"id\":\"中\"}]");

    auto requests = server.log().all();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/store/app.json");
    // The full list of names is compared, in order, so any further header, such as a User-Agent or
    // Accept-Encoding, fails the test.
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[0].headers.fields()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Host", "Accept"}));
    EXPECT_EQ(requests[0].headers.get("Accept"), "application/json, text/plain, */*");
}

TEST_F(CatalogueFetch, DecodesTheBodyByItsCharsetAndByteOrderMark) {
    struct Case {
        std::string content_type;
        std::string body;
        std::string text;
    };
    // A byte order mark wins over the declared charset and is dropped from the text: the body
    // labelled GBK gives [1], and the one labelled utf-8 is read as little-endian UTF-16. The
    // UTF-16 bodies are built with an explicit size because they contain zero bytes, at which a
    // plain literal would end. In the case with two replacement characters, FF can begin no
    // sequence and C3 lacks its second byte; each becomes one U+FFFD and the quote after them
    // survives.
    const Case cases[] = {
        {"application/json", "{\"名\":1}", "{\"名\":1}"},
        {"text/plain; charset=GBK", "\xD6\xD0\xCE\xC4", "中文"},
        {"text/plain; charset=gb2312", "\xC4\xE3\xBA\xC3", "你好"},
        {"text/plain; charset=foo", "中文", "中文"},  // an unknown label means UTF-8
        {"text/plain; charset=GBK", "\xEF\xBB\xBF[1]", "[1]"},
        {"application/json; charset=utf-8", std::string("\xFF\xFE[\0\x2D\x4E]\0", 8), "[中]"},
        {"application/json; charset=utf-16be", std::string("\0[\0]", 4), "[]"},
        {"application/json", "[\"\xFF\xC3\"]", "[\"" + kFffd + kFffd + "\"]"},
        {"text/plain; charset=\xC3\xA9; x=GBK", "ok", "ok"},
        {"text/html", "<html>Service down</html>",
         "<html>Service down</html>"},  // not JSON: still text
    };
    for (const auto& c : cases) {
        // The same path is registered again in each round, so the new route has to replace the
        // last one for the case to mean anything.
        server.route("/doc", Route::text(c.body, c.content_type));
        auto result = fetch("/doc");
        ASSERT_TRUE(result) << c.content_type << ": " << result.error();
        EXPECT_EQ(*result, c.text) << c.content_type;
    }
    Route untyped = Route::text("plain");
    untyped.headers.remove("Content-Type");
    server.route("/untyped", untyped);
    EXPECT_EQ(error_of(fetch("/untyped")), "(ok) plain");
}

TEST_F(CatalogueFetch, EmptyAndUnframedBodiesAreText) {
    // A 204 has no body, and the result is an empty string rather than an error. Of the other two
    // routes, the first gives no length, so only the end of the connection marks the end of the
    // body, while the second marks it by its chunks.
    server.route("/empty", Route::status_only(204));
    Route until_close = Route::text("[1,2]");
    until_close.length = test::Length::Absent;
    server.route("/until-close", until_close);
    Route chunked = Route::text("[3]");
    chunked.length = test::Length::Chunked;
    server.route("/chunked", chunked);

    EXPECT_EQ(error_of(fetch("/empty")), "(ok) ");
    EXPECT_EQ(error_of(fetch("/until-close")), "(ok) [1,2]");
    EXPECT_EQ(error_of(fetch("/chunked")), "(ok) [3]");
}

TEST_F(CatalogueFetch, StatusOutsideTwoHundredsIsAnErrorWithTheRegisteredPhrase) {
    struct Case {
        int status;
        std::string reason;  // what the server writes on its status line
        std::string error;
    };
    // The phrase follows from the number, not from what the server wrote: a 404 sent as `Nope`
    // still reads Not Found, and a 500 without a reason gets its phrase. 599 has no registered
    // phrase, so a fixed placeholder is used and `Custom` is dropped.
    const Case cases[] = {
        {404, "Nope", "HTTP错误: 404 Not Found"},
        {500, "", "HTTP错误: 500 Internal Server Error"},
        {503, "", "HTTP错误: 503 Service Unavailable"},
        {304, "", "HTTP错误: 304 Not Modified"},
        {599, "Custom", "HTTP错误: 599 <unknown status code>"},
        {302, "", "HTTP错误: 302 Found"},  // a redirect without Location is not followed
    };
    for (const auto& c : cases) {
        Route route = Route::text("{\"error\":true}");
        route.status = c.status;
        route.reason = c.reason;
        server.route("/status", route);
        EXPECT_EQ(error_of(fetch("/status")), c.error);
    }
}

TEST_F(CatalogueFetch, TheBodyOfAnErrorStatusIsNotRead) {
    // The server stalls after 10 bytes of a body of 1 MiB, so the error has to come from the head
    // alone.
    Route stalls = Route::generated(1 << 20);
    stalls.status = 404;
    stalls.faults.stall_after = 10;
    server.route("/missing", stalls);
    // Were the body read, the call would end in the body time-out instead.
    EXPECT_EQ(error_of(fetch("/missing", {60s})), "HTTP错误: 404 Not Found");
}

TEST_F(CatalogueFetch, FollowsNineRedirectsAndRefusesTheTenth) {
    server.route("/final.json", Route::text("[]", "application/json"));
    std::string nine = server.redirect_chain("/nine", 9, "/final.json");
    EXPECT_EQ(error_of(fetch_remote_json(nine, {5000ms})), "(ok) []");
    // Nine redirects and the document itself make ten requests.
    EXPECT_EQ(server.log().count(), 10u);

    std::string absolute =
        server.redirect_chain("/abs", 9, "/final.json", test::RedirectForm::AbsoluteUrl, 301);
    EXPECT_EQ(error_of(fetch_remote_json(absolute, {5000ms})), "(ok) []");

    // The two chains above left twenty requests in the log, so it is cleared before the next
    // count. The chain of ten also makes ten requests: the last of them, /ten/9, answers with the
    // tenth redirect, which is refused, so /final.json is not asked for. The error names the
    // address that sent this redirect, not its target.
    server.log().clear();
    std::string ten =
        server.redirect_chain("/ten", 10, "/final.json", test::RedirectForm::AbsolutePath, 307);
    EXPECT_EQ(error_of(fetch_remote_json(ten, {5000ms})),
              "请求失败: error following redirect for url (" + server.url("/ten/9") + ")");
    EXPECT_EQ(server.log().count(), 10u);
    EXPECT_TRUE(server.log().for_path("/final.json").empty());

    // A Location that does not parse is treated like a missing one: the 302 itself is the final
    // answer and, being outside 2xx, an error.
    server.route("/bad-location", Route::redirect("http://[bad/"));
    EXPECT_EQ(error_of(fetch("/bad-location")), "HTTP错误: 302 Found");  // not followed

    // The target is resolved against /relative/a, which gives /relative/b with its query; the
    // fragment is not sent to the server.
    server.route("/relative/a", Route::redirect("b?x=1#frag", 303));
    server.route("/relative/b", Route::text("[\"b\"]"));
    EXPECT_EQ(error_of(fetch("/relative/a")), "(ok) [\"b\"]");
    EXPECT_EQ(server.log().all().back().target, "/relative/b?x=1");
}

TEST_F(CatalogueFetch, AddressesThatCannotBeFetchedAreBuilderErrors) {
    struct Case {
        std::string url;
        std::string error;
    };
    // The message names an address only if there is one to name: the first three do not parse to a
    // usable URL, while the ftp and file addresses parse and are refused for their scheme.
    const Case cases[] = {
        {"app.json", "请求失败: builder error"},
        {"", "请求失败: builder error"},
        {"http://", "请求失败: builder error"},
        {"ftp://127.0.0.1/app.json", "请求失败: builder error for url (ftp://127.0.0.1/app.json)"},
        {"file:///etc/hosts", "请求失败: builder error for url (file:///etc/hosts)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(fetch_remote_json(c.url, {5000ms})), c.error) << c.url;

    // A redirect's target meets the same check of the scheme, and the error names the target
    // rather than the address first asked for.
    server.route("/to-ftp", Route::redirect("ftp://127.0.0.1/x"));
    EXPECT_EQ(error_of(fetch("/to-ftp")), "请求失败: builder error for url (ftp://127.0.0.1/x)");
}

TEST(CatalogueFetchRefused, NamesTheAddressAsParsed) {
    std::string bare;
    {
        // The server lives only long enough to supply a port number; its destructor at the end of
        // the block frees the port.
        TestServer gone;
        bare = "HTTP://127.0.0.1:" + std::to_string(gone.port());
    }  // nothing listens on the port any more
    // The message shows the parsed form, with the scheme in lower case and a slash for the empty
    // path. substr(4) drops the letters HTTP and keeps the rest, from the colon to the port.
    EXPECT_EQ(fetch_remote_json(bare, {5000ms}).error(),
              "请求失败: error sending request for url (http" + bare.substr(4) + "/)");
}

TEST_F(CatalogueFetch, BrokenBodiesFailTheRead) {
    // The two routes break off after 1000 of 1048576 bytes, one by a reset and one by an early
    // close. Both have to end in an error, not in the part that arrived.
    Route reset = Route::generated(1 << 20);
    reset.faults.reset_after = 1000;
    server.route("/reset", reset);
    Route short_body = Route::generated(1 << 20);
    short_body.faults.close_after = 1000;
    server.route("/short", short_body);

    for (std::string path : {"/reset", "/short"}) {
        EXPECT_EQ(error_of(fetch(path)), "读取响应失败: request or response body error for url (" +
                                             server.url(path) + ")");
    }
}

// A length that is no length gives no way to tell a whole body from a broken one: the request
// fails at the head, whatever arrives after it.
TEST_F(CatalogueFetch, AContentLengthThatIsNoLengthFailsTheRequest) {
    for (const char* length : {"18446744073709551616", "12, 13"}) {
        // The first length is 2^64, one more than 64 bits can hold, and the second is a list of
        // two different numbers. The close after 5 bytes leaves only the start of the JSON; if the
        // length were merely ignored, that piece would pass for a whole body ended by the close.
        Route route = Route::text("[{\"id\":\"cut\"}]");
        route.faults.announced_length = length;
        route.faults.close_after = 5;
        server.route("/doc", route);
        EXPECT_EQ(error_of(fetch("/doc")),
                  "请求失败: error sending request for url (" + server.url("/doc") + ")")
            << length;
    }
}

// The limit runs on a clock the test moves: the call still waits a millisecond before the
// limit and fails at it, whether the head, the body or a redirect's target is what stalls.
TEST_F(CatalogueFetch, TheLimitIsFifteenSecondsForHeadBodyAndRedirects) {
    Route no_head = Route::text("[]");
    no_head.faults.stall_before_head = true;
    server.route("/no-head", no_head);
    Route stalled_body = Route::generated(5000);
    stalled_body.faults.stall_after = 100;
    server.route("/stalled-body", stalled_body);
    server.route("/first", Route::redirect("/slow"));
    // The head of /slow arrives at once and the body is still on its way during the half-second
    // wait below, so this case fails in the body and not at the head.
    Route slow = Route::generated(5000);
    slow.faults.bytes_per_second = 2000;  // 2.5 s in all, longer than the limit
    server.route("/slow", slow);

    struct Case {
        std::string path;
        std::size_t requests;  // to wait for before time moves
        std::string error;
    };
    const Case cases[] = {
        {"/no-head", 1, "请求失败: error sending request for url (" + server.url("/no-head") + ")"},
        {"/stalled-body", 1,
         "读取响应失败: request or response body error for url (" + server.url("/stalled-body") +
             ")"},
        {"/first", 2,
         "读取响应失败: request or response body error for url (" + server.url("/slow") + ")"},
    };
    for (const Case& c : cases) {
        server.log().clear();
        auto clock = std::make_shared<test::ManualClock>();
        // The fetch blocks until the clock moves, so it needs a thread of its own. The lambda
        // captures by reference: `done` is declared after `clock` and destroyed before it, and the
        // destructor of a future from std::async waits for the call, so the references stay valid
        // even when a check leaves the test early.
        auto done = std::async(std::launch::async, [&] {
            return fetch_remote_json(server.url(c.path), {.clock = clock});
        });
        // Time may move only once the call is under way. The redirect case waits for two requests,
        // the second of which shows that the redirect was followed.
        ASSERT_TRUE(server.log().wait_for_count(c.requests, 10s)) << c.path;
        clock->advance(kCatalogueFetchTimeLimit - 1ms);
        // Meanwhile what the server sends has arrived; the call still waits.
        EXPECT_EQ(done.wait_for(500ms), std::future_status::timeout) << c.path;
        // This brings the clock exactly to the limit, so reaching it already counts as a time-out.
        clock->advance(1ms);
        ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << c.path;
        EXPECT_EQ(error_of(done.get()), c.error);
    }
}

// The page takes no catalogue past 10 MiB of text; the core stops reading a little above that,
// at 12 MiB, whether the length is announced or only counted as the body arrives.
TEST_F(CatalogueFetch, RefusesABodyPastItsLimit) {
    // 12582912 bytes. The limit is inclusive: a body of exactly this size is taken and one byte
    // more is refused.
    constexpr std::uint64_t kLimit = 12 << 20;
    server.route("/at-the-limit", Route::filled(kLimit, 'a'));
    auto taken = fetch("/at-the-limit");
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_EQ(taken->size(), kLimit);
    // Only 1000 bytes are generated while one byte more than the limit is announced, so the
    // refusal can rest only on the announced length. The unframed route is the opposite: it
    // announces nothing, and the bytes have to be counted as they arrive.
    Route announced = Route::generated(1000);
    announced.length = test::Length::Declared;
    announced.declared_length = kLimit + 1;
    server.route("/announced", announced);
    Route unframed = Route::filled(kLimit + 1, '\x01');
    unframed.length = test::Length::Absent;
    server.route("/unframed", unframed);
    for (const char* path : {"/announced", "/unframed"}) {
        EXPECT_EQ(
            error_of(fetch(path)),
            "读取响应失败: response body larger than 12 MiB for url (" + server.url(path) + ")");
    }

    struct Case {
        std::uint64_t size;
        test::Length length;
        bool refused;
    };
    // Both sides of a limit of 1000, under different framings. The message here gives the limit in
    // bytes, while the default one is given in MiB.
    const Case cases[] = {
        {1000, test::Length::Exact, false},  {1000, test::Length::Absent, false},
        {1001, test::Length::Exact, true},   {1001, test::Length::Absent, true},
        {1001, test::Length::Chunked, true},
    };
    for (const Case& c : cases) {
        Route route = Route::generated(c.size);
        route.length = c.length;
        server.route("/doc", route);
        auto result = fetch("/doc", {.time_limit = 5000ms, .body_limit = 1000});
        if (c.refused) {
            EXPECT_EQ(error_of(result),
                      "读取响应失败: response body larger than 1000 bytes for url (" +
                          server.url("/doc") + ")")
                << c.size;
        } else {
            EXPECT_TRUE(result) << c.size << ": " << result.error();
        }
    }
}

TEST_F(CatalogueFetch, GoesThroughTheProxyOfTheEnvironment) {
    // The test server stands in for the proxy: it sees the request in absolute form.
    server.route("http://catalogue.invalid/store/app.json", Route::text("[\"proxied\"]"));
    ::setenv("http_proxy", server.origin().c_str(), 1);
    // The top-level domain .invalid is reserved and does not resolve, so an answer can come only
    // by way of the proxy. The variable belongs to the whole process and is unset before the
    // checks, so that later tests do not inherit it.
    auto result = fetch_remote_json("http://catalogue.invalid/store/app.json", {5000ms});
    ::unsetenv("http_proxy");
    EXPECT_EQ(error_of(result), "(ok) [\"proxied\"]");
    ASSERT_EQ(server.log().count(), 1u);
    // Host names the site that was asked for, not the proxy that received the request.
    EXPECT_EQ(server.log().all()[0].headers.get("Host"), "catalogue.invalid");
}

TEST_F(CatalogueFetch, ConcurrentCallsDoNotWaitForEachOther) {
    Route stalled = Route::generated(5000);
    stalled.faults.stall_after = 100;
    server.route("/stalled", stalled);
    for (int i = 0; i < 4; ++i)
        server.route("/doc/" + std::to_string(i), Route::text("[" + std::to_string(i) + "]"));

    std::thread slow([&] { EXPECT_FALSE(fetch("/stalled", {30s})); });
    // The stalled call has to reach the server first; otherwise the quick ones could finish before
    // there was anything for them to wait behind.
    ASSERT_TRUE(server.log().wait_for_count(1, 10s));
    std::vector<std::thread> quick;
    std::vector<std::string> answers(4);
    for (int i = 0; i < 4; ++i) {
        // `i` is captured by value because the loop goes on changing it. Each thread writes only
        // its own element of a vector that already has its full size, so no lock is needed.
        quick.emplace_back([&, i] { answers[i] = error_of(fetch("/doc/" + std::to_string(i))); });
    }
    for (auto& thread : quick) thread.join();
    EXPECT_EQ(answers, (std::vector<std::string>{"(ok) [0]", "(ok) [1]", "(ok) [2]", "(ok) [3]"}));
    // This has to come before the join, which would otherwise last until the slow call's limit of
    // 30 s.
    server.stop();  // ends the stalled body at once
    slow.join();
}

// The command waits for the network on a thread of its own: a pool of one thread still
// answers other commands while a fetch stalls.
TEST(CatalogueFetchCommand, DoesNotHoldACommandThreadWhileItWaits) {
    TestServer server;
    Route stalled = Route::generated(5000);
    stalled.faults.stall_after = 100;
    server.route("/stalled", stalled);
    shell::AppHandle app(std::make_shared<testing::HeadlessHost>(),
                         std::make_shared<shell::StateManager>(),
                         std::make_shared<asio::thread_pool>(1));
    // Sends one command and returns a future for its answer. The responder's callback may run
    // after this lambda has returned, so it shares ownership of the promise.
    auto call = [&](std::string command, nlohmann::json arguments) {
        auto answer = std::make_shared<std::promise<shell::InvokeResponder::Answer>>();
        shell::InvokeCall invoke{std::move(command),
                                 std::move(arguments),
                                 shell::InvokeResponder([answer](auto a) { answer->set_value(a); }),
                                 {}};
        EXPECT_TRUE(invoke_handler(app, invoke));
        return answer->get_future();
    };

    auto fetching = call("fetch_remote_json", {{"url", server.url("/stalled")}});
    ASSERT_TRUE(server.log().wait_for_count(1, 10s));
    auto quick = call("file_exists", {{"path", "/"}});
    ASSERT_EQ(quick.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(quick.get().text, "true");
    // A wait of zero only looks at the state: the fetch is still unanswered, so the quick command
    // did not simply run after it.
    EXPECT_EQ(fetching.wait_for(0s), std::future_status::timeout);

    server.stop();  // ends the stalled exchange
    ASSERT_EQ(fetching.wait_for(10s), std::future_status::ready);
    const auto answer = fetching.get();
    EXPECT_FALSE(answer.ok);
    // Only the address is looked for, so the check does not depend on the rest of the error's
    // wording.
    EXPECT_NE(answer.text.find("for url (" + server.url("/stalled") + ")"), std::string::npos)
        << answer.text;
    // Waits for the pool's outstanding work before the objects of this test are destroyed.
    app.runtime().join();
}

}  // namespace
}  // namespace quorin::commands
