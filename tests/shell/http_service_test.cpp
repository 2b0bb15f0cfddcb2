#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "shell/services/http_service.hpp"
#include "shell_fixture.hpp"
#include "support/byte_pattern.hpp"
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

class HttpService : public ::testing::Test {
  protected:
    HttpService() { EXPECT_TRUE(host.bridge.add_service(shell::make_http_service()).ok()); }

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

}  // namespace
}  // namespace quorin
