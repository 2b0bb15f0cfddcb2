#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "shell/services/http_service.hpp"
#include "shell_fixture.hpp"
#include "support/byte_pattern.hpp"
#include "support/manual_clock.hpp"
#include "support/test_server.hpp"

namespace quorin {
namespace {

using test::Answer;
using test::Route;

std::string unbase64(const std::string& text) {
    std::string out(text.size() / 4 * 3, '\0');
    int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
    if (size < 0) return "<bad base64>";
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<std::size_t>(size) - padding);
    return out;
}

using namespace std::chrono_literals;

constexpr auto kStallLimit = std::chrono::milliseconds(60'000);
const std::string kStalled = "no data received or read for 60 s (stall limit)";

class HttpService : public ::testing::Test {
  protected:
    HttpService() {
        EXPECT_TRUE(host.bridge.add_service(shell::make_http_service({.clock = clock})).ok());
    }

    Answer fetch(nlohmann::json config) {
        return host.call("plugin:http|fetch", {{"clientConfig", std::move(config)}});
    }
    std::uint64_t start(nlohmann::json config) {
        Answer answer = fetch(std::move(config));
        EXPECT_TRUE(answer.ok) << answer.text;
        return answer.ok ? answer.json().get<std::uint64_t>() : 0;
    }
    Answer send(std::uint64_t rid) { return host.call("plugin:http|fetch_send", {{"rid", rid}}); }
    Answer read(std::uint64_t rid) {
        return host.call("plugin:http|fetch_read_body", {{"rid", rid}});
    }
    // Reads the body to its end; counts the pieces.
    std::string read_all(std::uint64_t rid, int* pieces = nullptr) {
        std::string body;
        for (int count = 0;; ++count) {
            Answer answer = read(rid);
            if (!answer.ok) return "<failed: " + answer.text + ">";
            nlohmann::json piece = answer.json();
            if (piece["done"].get<bool>()) {
                if (pieces) *pieces = count;
                return body;
            }
            body += unbase64(piece["data"].get<std::string>());
        }
    }

    // A call whose answer the test waits for later.
    std::future<Answer> call_later(const std::string& command, std::uint64_t rid) {
        auto promise = std::make_shared<std::promise<Answer>>();
        host.bridge.invoke({command, nlohmann::json{{"rid", rid}},
                            shell::InvokeResponder([promise](shell::InvokeResponder::Answer a) {
                                promise->set_value({a.ok, a.text});
                            }),
                            test::local_main()});
        return promise->get_future();
    }
    // An answer in a line: the error text, or how much came (a body piece would fill the log).
    static std::string outcome(const Answer& answer) {
        return answer.ok ? "<answered with " + std::to_string(answer.text.size()) + " bytes>"
                         : answer.text;
    }
    // Reads until `size` bytes of the body have come.
    std::string read_at_least(std::uint64_t rid, std::size_t size) {
        std::string received;
        while (received.size() < size) {
            Answer piece = read(rid);
            if (!piece.ok) return received + "<failed: " + piece.text + ">";
            received += unbase64(piece.json()["data"].get<std::string>());
        }
        return received;
    }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    test::TestServer server;
    test::ShellHost host;
};

TEST_F(HttpService, FetchesAResponseAndItsBody) {
    Route route = Route::text("{\"apps\":[]}", "application/json");
    route.headers.add("X-Extra", "1");
    server.route("/app.json", route);
    std::uint64_t rid = start({{"method", "GET"},
                               {"url", server.url("/app.json")},
                               {"headers", {{"Accept", "*/*"}, {"User-Agent", "Quillpost/1.0"}}}});
    Answer head = send(rid);
    ASSERT_TRUE(head.ok) << head.text;
    nlohmann::json response = head.json();
    EXPECT_EQ(response["status"], 200);
    EXPECT_EQ(response["statusText"], "OK");
    EXPECT_EQ(response["url"], server.url("/app.json"));
    EXPECT_EQ(response["rid"], rid);
    EXPECT_NE(std::find(response["headers"].begin(), response["headers"].end(),
                        nlohmann::json({"X-Extra", "1"})),
              response["headers"].end());
    EXPECT_EQ(read_all(rid), "{\"apps\":[]}");
    // The end of the body ends the request.
    EXPECT_EQ(read(rid).text, "resource id " + std::to_string(rid) + " is invalid");

    std::vector<test::Request> requests = server.log().for_path("/app.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.get("User-Agent"), "Quillpost/1.0");
    EXPECT_EQ(requests[0].headers.get("Accept"), "*/*");
}

TEST_F(HttpService, StreamsALargeBodyInPieces) {
    constexpr std::uint64_t kSize = 3 * 1024 * 1024 + 17;
    server.route("/big.bin", Route::generated(kSize, 9));
    std::uint64_t rid = start({{"url", server.url("/big.bin")}});
    ASSERT_TRUE(send(rid).ok);
    int pieces = 0;
    std::string body = read_all(rid, &pieces);
    ASSERT_EQ(body.size(), kSize);
    EXPECT_EQ(body, test::pattern_bytes(9, 0, kSize));
    EXPECT_GE(pieces, 4);  // no piece carries more than 1 MiB
}

TEST_F(HttpService, ReportsStatusesAndFollowsRedirectsWithinTheLimit) {
    server.route("/final", Route::text("here"));
    server.route("/missing", Route::status_only(404));
    std::string chain = server.redirect_chain("/hop", 3, "/final");

    Answer missing = send(start({{"url", server.url("/missing")}}));
    EXPECT_EQ(missing.json()["status"], 404);
    EXPECT_EQ(missing.json()["statusText"], "Not Found");

    std::uint64_t followed = start({{"url", chain}});
    EXPECT_EQ(send(followed).json()["url"], server.url("/final"));
    EXPECT_EQ(read_all(followed), "here");

    Answer unfollowed = send(start({{"url", chain}, {"maxRedirections", 0}}));
    EXPECT_EQ(unfollowed.json()["status"], 302);
    EXPECT_EQ(unfollowed.json()["url"], chain);

    Answer too_many = send(start({{"url", chain}, {"maxRedirections", 2}}));
    EXPECT_FALSE(too_many.ok);
    EXPECT_NE(too_many.text.find("redirect"), std::string::npos) << too_many.text;
}

TEST_F(HttpService, SendsTheMethodAndBody) {
    server.route("/upload", Route::text("ok"));
    std::uint64_t rid =
        start({{"method", "post"}, {"url", server.url("/upload")}, {"data", {104, 105, 0, 255}}});
    ASSERT_TRUE(send(rid).ok);
    std::vector<test::Request> requests = server.log().for_path("/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, std::string("hi\0\xff", 4));
}

TEST_F(HttpService, TransportFailuresRejectTheWaitingCall) {
    // A port nobody listens on: the server's, once it is gone.
    std::string refused;
    {
        test::TestServer gone;
        refused = gone.url("/x");
    }
    std::uint64_t rid = start({{"url", refused}});
    Answer head = send(rid);
    EXPECT_FALSE(head.ok);
    EXPECT_NE(head.text.find("connect"), std::string::npos) << head.text;
    EXPECT_EQ(read(rid).text, "resource id " + std::to_string(rid) + " is invalid");

    Route reset = Route::generated(100000, 3);
    reset.faults.reset_after = 5000;
    server.route("/reset", reset);
    std::uint64_t broken = start({{"url", server.url("/reset")}});
    ASSERT_TRUE(send(broken).ok);
    EXPECT_TRUE(read_all(broken).starts_with("<failed: ")) << "a cut body is no whole body";
}

TEST_F(HttpService, CancelStopsTheTransferAndRejectsTheWaitingRead) {
    Route stalled = Route::generated(1 << 20, 5);
    stalled.faults.stall_after = 1000;
    server.route("/stall", stalled);
    std::uint64_t rid = start({{"url", server.url("/stall")}});
    ASSERT_TRUE(send(rid).ok);
    std::string received;
    while (received.size() < 1000) {
        Answer piece = read(rid);
        ASSERT_TRUE(piece.ok) << piece.text;
        received += unbase64(piece.json()["data"].get<std::string>());
    }
    EXPECT_EQ(received, test::pattern_bytes(5, 0, 1000));

    // A read that waits for bytes that never come, answered by the cancel.
    std::promise<Answer> waiting;
    host.bridge.invoke({"plugin:http|fetch_read_body", nlohmann::json{{"rid", rid}},
                        shell::InvokeResponder([&](shell::InvokeResponder::Answer a) {
                            waiting.set_value({a.ok, a.text});
                        }),
                        test::local_main()});
    EXPECT_EQ(host.call("plugin:http|fetch_cancel", {{"rid", rid}}).text, "null");
    std::future<Answer> answer = waiting.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    Answer cancelled = answer.get();
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.text, "request cancelled");
    EXPECT_EQ(send(rid).text, "resource id " + std::to_string(rid) + " is invalid");
    EXPECT_EQ(host.call("plugin:http|fetch_cancel", {{"rid", rid}}).text, "null");
}

TEST_F(HttpService, HeadersThatAreNotUtf8ReachThePageWithReplacementCharacters) {
    // A Latin-1 file name, as older servers write it: 0xE9 is no UTF-8 sequence.
    Route route = Route::text("MZ");
    route.headers.add("Content-Disposition", "attachment; filename=\"caf\xE9.exe\"");
    route.headers.add("X-Cut", "\xE4\xB8");  // a UTF-8 sequence cut short
    server.route("/latin1", route);
    std::uint64_t rid = start({{"url", server.url("/latin1")}});
    Answer head = send(rid);
    ASSERT_TRUE(head.ok) << head.text;
    nlohmann::json headers = head.json()["headers"];
    auto value_of = [&](const std::string& name) {
        for (const auto& header : headers)
            if (header[0] == name) return header[1].get<std::string>();
        return std::string("<missing>");
    };
    EXPECT_EQ(value_of("Content-Disposition"), "attachment; filename=\"caf\xEF\xBF\xBD.exe\"");
    EXPECT_EQ(value_of("X-Cut"), "\xEF\xBF\xBD");
    EXPECT_EQ(read_all(rid), "MZ");
}

TEST_F(HttpService, SendsTheAddressAsABrowserWritesIt) {
    server.route("/my%20files/%E4%B8%AD.json", Route::text("[]"));
    std::uint64_t rid = start({{"url", server.url("/my files/中.json#top")}});
    Answer head = send(rid);
    ASSERT_TRUE(head.ok) << head.text;
    EXPECT_EQ(head.json()["status"], 200);
    EXPECT_EQ(head.json()["url"], server.url("/my%20files/%E4%B8%AD.json"));
    EXPECT_EQ(read_all(rid), "[]");

    Answer bad = fetch({{"url", "http://exa mple.com/"}});
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.text.starts_with("invalid URL http://exa mple.com/: ")) << bad.text;
}

TEST_F(HttpService, StatusTextsAreTheRegisteredPhrases) {
    const std::pair<int, const char*> cases[] = {
        {413, "Content Too Large"}, {422, "Unprocessable Content"}, {599, ""}};
    for (const auto& [status, text] : cases) {
        server.route("/status", Route::status_only(status));
        Answer head = send(start({{"url", server.url("/status")}}));
        ASSERT_TRUE(head.ok) << head.text;
        EXPECT_EQ(head.json()["statusText"], text) << status;
    }
}

TEST_F(HttpService, RefusesBadRequestsBeforeAnyTransfer) {
    struct Case {
        nlohmann::json config;
        const char* text;
    };
    const std::string ok_url = server.url("/x");
    const Case cases[] = {
        {{{"url", "file:///etc/passwd"}}, "scheme file not supported"},
        {{{"url", "ftp://127.0.0.1/x"}}, "scheme ftp not supported"},
        {{{"url", 5}}, "invalid args `clientConfig` for command `fetch`: url must be a string"},
        {{{"url", ok_url}, {"method", "GET X"}},
         "invalid args `clientConfig` for command `fetch`: invalid method GET X"},
        {{{"url", ok_url}, {"headers", {{"X-A", "1\r\nX-Injected: 2"}}}},
         "invalid args `clientConfig` for command `fetch`: invalid header X-A"},
        {{{"url", ok_url}, {"data", {256}}},
         "invalid args `clientConfig` for command `fetch`: data must be an array of bytes"},
        {{{"url", ok_url}, {"connectTimeout", -1}},
         "invalid args `clientConfig` for command `fetch`: connectTimeout must be a number"},
    };
    for (const Case& c : cases) {
        Answer answer = fetch(c.config);
        EXPECT_FALSE(answer.ok) << c.config.dump();
        EXPECT_EQ(answer.text, c.text) << c.config.dump();
    }
    EXPECT_EQ(host.call("plugin:http|fetch", nlohmann::json::object()).text,
              "invalid args `clientConfig` for command `fetch`: expected {method, url, headers, "
              "data, ...}");
    EXPECT_EQ(send(424242).text, "resource id 424242 is invalid");
    EXPECT_EQ(server.log().count(), 0u);
}

// A server that sends a little and then nothing holds no thread past the stall limit: the
// waiting call is rejected and the connection let go, whether the head or the body stalls.
TEST_F(HttpService, AServerThatGoesQuietIsGivenUpAfterTheStallLimit) {
    Route quiet_body = Route::generated(1 << 20, 5);
    quiet_body.faults.stall_after = 1000;
    server.route("/quiet-body", quiet_body);
    Route quiet_head = Route::generated(1000);
    quiet_head.faults.stall_before_head = true;
    server.route("/quiet-head", quiet_head);

    std::uint64_t body_rid = start({{"url", server.url("/quiet-body")}});
    ASSERT_TRUE(send(body_rid).ok);
    EXPECT_EQ(read_at_least(body_rid, 1000), test::pattern_bytes(5, 0, 1000));
    std::future<Answer> waiting_read = call_later("plugin:http|fetch_read_body", body_rid);

    std::uint64_t head_rid = start({{"url", server.url("/quiet-head")}});
    ASSERT_TRUE(server.log().wait_for_count(2, 10s));
    std::future<Answer> waiting_send = call_later("plugin:http|fetch_send", head_rid);

    clock->advance(kStallLimit - 1ms);
    EXPECT_EQ(waiting_read.wait_for(300ms), std::future_status::timeout);
    clock->advance(1ms);
    for (auto* waiting : {&waiting_read, &waiting_send}) {
        ASSERT_EQ(waiting->wait_for(10s), std::future_status::ready);
        EXPECT_EQ(outcome(waiting->get()), kStalled);
    }
    EXPECT_TRUE(server.wait_for_open_connections(0, 10s));
    EXPECT_EQ(read(body_rid).text, "resource id " + std::to_string(body_rid) + " is invalid");
}

// A body the page does not read holds its read-ahead and its thread only until the stall
// limit: nothing arrives while the page reads nothing, so nothing moves. The unread bytes are
// dropped then, and the next read reports why.
TEST_F(HttpService, ABodyThePageLeavesUnreadIsGivenUpAfterTheStallLimit) {
    server.route("/big.bin", Route::generated(64 << 20, 2));
    server.route("/small.bin", Route::generated(1000, 3));
    std::uint64_t big = start({{"url", server.url("/big.bin")}});
    ASSERT_TRUE(send(big).ok);
    // The read-ahead fills in its own time; each step is a stall limit for a transfer that has
    // stopped receiving.
    bool let_go = false;
    for (int step = 0; step < 100 && !let_go; ++step) {
        clock->advance(kStallLimit);
        let_go = server.wait_for_open_connections(0, 100ms);
    }
    EXPECT_TRUE(let_go) << "the unread transfer still holds its connection";
    EXPECT_EQ(outcome(read(big)), kStalled);

    // A whole body that has arrived waits for the page as long, and no longer.
    std::uint64_t small = start({{"url", server.url("/small.bin")}});
    ASSERT_TRUE(send(small).ok);
    ASSERT_TRUE(server.wait_for_open_connections(0, 10s));
    clock->advance(kStallLimit);
    EXPECT_EQ(outcome(read(small)), kStalled);
}

// Time spent while the page reads is no stall, however long the whole body takes.
TEST_F(HttpService, APageThatKeepsReadingIsNeverStalled) {
    constexpr std::uint64_t kSize = 12
                                    << 20;  // past the read-ahead: the transfer waits for the page
    server.route("/big.bin", Route::generated(kSize, 4));
    std::uint64_t rid = start({{"url", server.url("/big.bin")}});
    ASSERT_TRUE(send(rid).ok);
    std::string body;
    for (;;) {
        clock->advance(kStallLimit - 1ms);
        Answer piece = read(rid);
        ASSERT_TRUE(piece.ok) << piece.text << " after " << body.size() << " bytes";
        if (piece.json()["done"].get<bool>()) break;
        body += unbase64(piece.json()["data"].get<std::string>());
    }
    EXPECT_EQ(body.size(), kSize);
    EXPECT_EQ(body, test::pattern_bytes(4, 0, kSize));
}

// A reload or another page leaves nothing of the old page's requests running.
TEST_F(HttpService, EndsThePagesTransfersWhenThePageIsGone) {
    Route quiet = Route::generated(1 << 20, 5);
    quiet.faults.stall_after = 1000;
    server.route("/quiet", quiet);
    std::uint64_t rid = start({{"url", server.url("/quiet")}});
    ASSERT_TRUE(send(rid).ok);
    EXPECT_EQ(read_at_least(rid, 1000).size(), 1000u);
    std::future<Answer> waiting = call_later("plugin:http|fetch_read_body", rid);

    host.bridge.page_left("another view");
    EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout);
    host.bridge.page_left("main");
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get().text, "request cancelled");
    EXPECT_TRUE(server.wait_for_open_connections(0, 10s));
    EXPECT_EQ(send(rid).text, "resource id " + std::to_string(rid) + " is invalid");
}

}  // namespace
}  // namespace quorin
