/*
 * Checks the test server over real loopback sockets, comparing the bytes received with what each
 * route was scripted to send. A typical test fills in a Route, registers it, sends a request with
 * raw_exchange and looks at status, headers, body and the way the connection ended. Generated
 * bodies depend only on seed and offset, so pattern_bytes can recompute any slice of them. Servers
 * are created inside the tests, so routes, request counts and logs never carry over from one test
 * to the next.
 */
#include "support/test_server.hpp"

#include <asio/write.hpp>

#include <gtest/gtest.h>

#include "support/byte_pattern.hpp"
#include "support/server_options.hpp"
#include "support_tests/raw_exchange.hpp"

namespace quorin::test {
namespace {

using namespace std::chrono_literals;

// Connection: close makes the server end the connection after its answer, so raw_exchange returns
// on eof instead of sitting out its quiet time. Each line in extra_headers must bring its own
// CRLF, because the blank line that ends the head follows directly.
std::string get(const std::string& path, const std::string& extra_headers = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra_headers +
           "\r\n";
}

// The offsets lie on and around a multiple of 8 and the lengths include odd ones, so a fill that
// works in larger steps is tried at ragged starts and ends. Length 0 must give an empty string.
TEST(BytePattern, FillAgreesWithSingleBytesAtAnyAlignment) {
    for (std::uint64_t offset : {0, 1, 7, 8, 13}) {
        for (std::size_t length : {0, 1, 9, 31}) {
            std::string expected;
            for (std::size_t i = 0; i < length; ++i) expected += pattern_byte(3, offset + i);
            EXPECT_EQ(pattern_bytes(3, offset, length), expected) << offset << "+" << length;
        }
    }
    // Seeds must give different bytes, or a test could not tell one file from another.
    EXPECT_NE(pattern_bytes(3, 0, 64), pattern_bytes(4, 0, 64));
    EXPECT_EQ(pattern_sha256(3, 3000), sha256_hex(pattern_bytes(3, 0, 3000)));
}

// first and length name the slice of the pattern expected as the body. For a 416 the length is 0,
// which stands for both an empty body and a Content-Length of 0.
struct RangeCase {
    std::string range;
    int status;
    std::string content_range;  // empty: none expected
    std::uint64_t first;
    std::uint64_t length;
};

// The last byte of the 1000 is number 999. So 995-5000 is cut to 995-999, -5 means the last five
// bytes, and 1000- starts past the end and gets a 416 that names only the size. A range that
// cannot be parsed is ignored and the whole file comes with 200.
TEST(TestServer, AnswersRangesOfAGeneratedBody) {
    TestServer server;
    server.route("/file.bin", Route::generated(1000, 9));
    const RangeCase cases[] = {
        {"", 200, "", 0, 1000},
        {"bytes=10-19", 206, "bytes 10-19/1000", 10, 10},
        {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=995-5000", 206, "bytes 995-999/1000", 995, 5},
        {"bytes=-5", 206, "bytes 995-999/1000", 995, 5},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=0-1,5-9", 200, "", 0, 1000},  // several ranges are ignored
        {"bytes=abc", 200, "", 0, 1000},
    };
    for (const auto& c : cases) {
        // The case with an empty range sends no Range header at all, not an empty one.
        auto response = raw_exchange(
            server.port(), get("/file.bin", c.range.empty() ? "" : "Range: " + c.range + "\r\n"));
        SCOPED_TRACE(c.range);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.headers.get("Content-Range").value_or(""), c.content_range);
        // Expected with every status here, the 416 and the full answers included.
        EXPECT_EQ(response.headers.get("Accept-Ranges"), "bytes");
        EXPECT_EQ(response.headers.get("Content-Length"), std::to_string(c.length));
        EXPECT_EQ(response.body, pattern_bytes(9, c.first, c.length));
    }
}

// If-Range needs a strong match: W/"v2" fails against "v2" although the tag is the same, since a
// weak validator does not promise identical bytes. A failed match gives the whole 100 bytes with
// 200, a good one the 50 from offset 50.
TEST(TestServer, IfRangeKeepsTheRangeOnlyForTheSameFile) {
    TestServer server;
    Route route = Route::generated(100);
    route.headers.add("ETag", "\"v2\"");
    route.headers.add("Last-Modified", "Tue, 15 Nov 1994 12:45:26 GMT");
    server.route("/file", route);
    const std::pair<const char*, int> cases[] = {
        {"\"v2\"", 206},
        {"Tue, 15 Nov 1994 12:45:26 GMT", 206},
        {"\"v1\"", 200},
        {"W/\"v2\"", 200},
    };
    for (const auto& [validator, status] : cases) {
        auto response = raw_exchange(
            server.port(),
            get("/file", "Range: bytes=50-\r\nIf-Range: " + std::string(validator) + "\r\n"));
        EXPECT_EQ(response.status, status) << validator;
        EXPECT_EQ(response.body.size(), status == 206 ? 50u : 100u) << validator;
    }
}

// Three ways to answer a range badly or only in part: ignore it while still announcing
// Accept-Ranges, start one byte late, or send no more than a fixed span.
TEST(TestServer, ScriptedRangeMisbehaviour) {
    TestServer server;
    Route full = Route::generated(100);
    full.ranges = Ranges::AnswerFull;
    server.route("/full", full);
    Route shifted = Route::generated(100);
    shifted.ranges = Ranges::WrongStart;
    server.route("/shifted", shifted);

    auto answered_full = raw_exchange(server.port(), get("/full", "Range: bytes=50-\r\n"));
    EXPECT_EQ(answered_full.status, 200);
    EXPECT_EQ(answered_full.headers.get("Accept-Ranges"), "bytes");
    EXPECT_EQ(answered_full.body.size(), 100u);

    auto wrong_start = raw_exchange(server.port(), get("/shifted", "Range: bytes=50-\r\n"));
    EXPECT_EQ(wrong_start.status, 206);
    EXPECT_EQ(wrong_start.headers.get("Content-Range"), "bytes 51-99/100");
    // Asked for 50-99 but started at 51, which leaves 49 bytes. A route generated without a seed
    // has the pattern of seed 1, hence the first argument.
    EXPECT_EQ(wrong_start.body, pattern_bytes(1, 51, 49));

    Route spans = Route::generated(100);
    spans.faults.span_bytes = 30;
    server.route("/spans", spans);
    auto short_span = raw_exchange(server.port(), get("/spans", "Range: bytes=50-\r\n"));
    EXPECT_EQ(short_span.status, 206);
    EXPECT_EQ(short_span.headers.get("Content-Range"), "bytes 50-79/100");
    EXPECT_EQ(short_span.headers.get("Content-Length"), "30");
    EXPECT_EQ(short_span.body, pattern_bytes(1, 50, 30));
    // From 80 only 20 bytes are left, fewer than the span of 30, so the answer runs to the end of
    // the file.
    auto last_span = raw_exchange(server.port(), get("/spans", "Range: bytes=80-\r\n"));
    EXPECT_EQ(last_span.headers.get("Content-Range"), "bytes 80-99/100");
}

TEST(TestServer, HeadAnswersAsScripted) {
    TestServer server;
    // One Route is changed and registered three times. route() takes it by value, so the later
    // changes do not reach the paths already set.
    Route plain = Route::generated(4096);
    server.route("/plain", plain);
    plain.head = Head::WithoutLength;
    server.route("/no-length", plain);
    plain.head = Head::MethodNotAllowed;
    server.route("/refused", plain);

    auto head = [&](const std::string& path) {
        return raw_exchange(server.port(),
                            "HEAD " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    };
    auto like_get = head("/plain");
    EXPECT_EQ(like_get.status, 200);
    // The length is that of the GET body, although no body follows a HEAD.
    EXPECT_EQ(like_get.headers.get("Content-Length"), "4096");
    EXPECT_EQ(like_get.body, "");
    auto without_length = head("/no-length");
    EXPECT_EQ(without_length.status, 200);
    EXPECT_FALSE(without_length.headers.has("Content-Length"));
    auto refused = head("/refused");
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(refused.reason, "Method Not Allowed");
    EXPECT_EQ(raw_exchange(server.port(), get("/refused")).body.size(), 4096u);  // GET still works
}

TEST(TestServer, BodyFaultsCutTheBodyAfterTheirCount) {
    TestServer server;
    Route reset = Route::generated(1 << 20);
    reset.faults.reset_after = 600000;  // more than the socket buffers hold
    server.route("/reset", reset);
    Route short_body = Route::generated(1 << 20);
    short_body.faults.close_after = 1000;
    server.route("/short", short_body);

    auto was_reset = raw_exchange(server.port(), get("/reset"));
    // The two faults differ in how the connection ends: a reset shows as connection_reset, an
    // early close as a plain eof. In both, exactly the scripted number of bytes must arrive first.
    EXPECT_EQ(was_reset.ending, asio::error::connection_reset);
    EXPECT_EQ(was_reset.body, pattern_bytes(1, 0, 600000));

    auto was_short = raw_exchange(server.port(), get("/short"));
    EXPECT_EQ(was_short.ending, asio::error::eof);
    // The head still promises 1048576 bytes while 1000 come, so only a client that compares the
    // two can notice the loss.
    EXPECT_EQ(was_short.headers.get("Content-Length"), std::to_string(1 << 20));
    EXPECT_EQ(was_short.body, pattern_bytes(1, 0, 1000));
}

TEST(TestServer, StallHoldsTheConnectionUntilTheServerStops) {
    TestServer server;
    Route stall = Route::generated(5000);
    stall.faults.stall_after = 100;
    server.route("/stall", stall);

    std::string request = get("/stall");
    // The stall concerns the body, so a HEAD completes, and its size shows where the body of the
    // GET will begin.
    auto head_length =
        raw_exchange(server.port(), "HEAD /stall HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            .raw.size();
    // The 300 ms of quiet count only once the head and 100 body bytes are in. Until then the
    // longer wait applies, so a slow start is not mistaken for the stall.
    auto stalled = raw_exchange(server.port(), request, 300ms, head_length + 100);
    EXPECT_EQ(stalled.ending, asio::error::timed_out);
    EXPECT_EQ(stalled.body, pattern_bytes(1, 0, 100));

    // stop() needs a thread of its own because this one blocks in raw_exchange. Waiting for the
    // third log entry lets the request reach the server before the stop.
    std::thread stopper([&] {
        server.log().wait_for_count(3, 10s);  // the HEAD, the first stall and this one
        server.stop();
    });
    auto ended = raw_exchange(server.port(), get("/stall"));
    stopper.join();
    // Any ending but a timeout shows that the stop broke the stall. Whether it is eof or a reset
    // is left open, and the body may be shorter than 100 bytes if the stop comes early.
    EXPECT_NE(ended.ending, asio::error::timed_out);
    EXPECT_LE(ended.body.size(), 100u);
}

// Requests 1 and 2 get the 503 without a body. They do not use up the one faulty request, so the
// third is cut after 10 bytes and the fourth gets all 2000.
TEST(TestServer, FaultsOnlyTheFirstRequestsWhenAsked) {
    TestServer server;
    Route route = Route::generated(2000);
    route.faults.close_after = 10;
    route.faults.faulty_requests = 1;
    route.fail_first = 2;
    route.fail_status = 503;
    server.route("/flaky", route);

    std::vector<int> statuses;
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 4; ++i) {
        auto response = raw_exchange(server.port(), get("/flaky"));
        statuses.push_back(response.status);
        sizes.push_back(response.body.size());
    }
    EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200, 200}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 0, 10, 2000}));
}

TEST(TestServer, ThrottleSlowsTheBodyToItsRate) {
    TestServer server;
    Route slow = Route::generated(20000);
    slow.faults.bytes_per_second = 100000;
    server.route("/slow", slow);
    // Only a lower bound is checked, so a slow machine cannot fail the test; the steady clock
    // keeps changes of the system time out of it.
    auto start = std::chrono::steady_clock::now();
    auto response = raw_exchange(server.port(), get("/slow"));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(response.body, pattern_bytes(1, 0, 20000));
    EXPECT_GE(elapsed, 180ms);  // 20 kB at 100 kB/s: the first piece goes at once
}

TEST(TestServer, FramesBodiesAsScripted) {
    TestServer server;
    Route chunked = Route::text("hello world");
    chunked.length = Length::Chunked;
    server.route("/chunked", chunked);
    Route absent = Route::text("until close");
    absent.length = Length::Absent;
    server.route("/absent", absent);
    Route overstated = Route::text("short");
    overstated.length = Length::Declared;
    overstated.declared_length = 100;
    server.route("/overstated", overstated);
    Route custom = Route::status_only(404, "Nothing Here");
    server.route("/custom", custom);

    auto framed = raw_exchange(server.port(), get("/chunked"));
    EXPECT_EQ(framed.headers.get("Transfer-Encoding"), "chunked");
    // b is 11 in hexadecimal, the length of "hello world", and the chunk of size 0 ends the body.
    EXPECT_EQ(framed.body, "b\r\nhello world\r\n0\r\n\r\n");
    // Sent without Connection: close, so the eof is the server's own doing: with no length and no
    // chunks, only the end of the connection marks the end of the body.
    auto unframed = raw_exchange(server.port(), "GET /absent HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_FALSE(unframed.headers.has("Content-Length"));
    EXPECT_EQ(unframed.ending, asio::error::eof);
    EXPECT_EQ(unframed.body, "until close");
    auto wrong_length = raw_exchange(server.port(), "GET /overstated HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(wrong_length.headers.get("Content-Length"), "100");
    EXPECT_EQ(wrong_length.body, "short");
    EXPECT_EQ(wrong_length.ending, asio::error::eof);  // the connection goes with the lie
    auto reason = raw_exchange(server.port(), get("/custom"));
    EXPECT_EQ(reason.status, 404);
    EXPECT_EQ(reason.reason, "Nothing Here");
    // A path that was never registered is answered 404 as well.
    EXPECT_EQ(raw_exchange(server.port(), get("/unknown")).status, 404);
}

// The first request gets 100 bytes of seed 7, the second meets a file of 150 bytes of seed 8.
// Sending back the old validator then gives the whole new file, unless If-Range is ignored. With
// Validators::None there is nothing to send back, so the plain range is honoured.
TEST(TestServer, AChangedFileServesItsSecondVersionAfterItsCount) {
    struct Case {
        Validators validators;
        bool ignores_if_range;
        const char* first_etag;  // empty: none sent
        const char* second_etag;
        int resumed_status;  // a range asked for with the first version's If-Range, if any
    };
    const Case cases[] = {
        {Validators::Strong, false, "\"v1\"", "\"v2\"", 200},
        {Validators::Strong, true, "\"v1\"", "\"v2\"", 206},
        {Validators::Weak, false, "W/\"v1\"", "W/\"v2\"", 200},
        {Validators::None, false, "", "", 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_etag);
        // A new server for each case, because the change depends on how many requests the route
        // has had.
        TestServer server;
        Route route = Route::generated(100, 7);
        route.change = FileChange{.after = 1,
                                  .size = 150,
                                  .seed = 8,
                                  .validators = c.validators,
                                  .ignores_if_range = c.ignores_if_range};
        server.route("/file", route);
        auto first = raw_exchange(server.port(), get("/file"));
        EXPECT_EQ(first.body, pattern_bytes(7, 0, 100));
        EXPECT_EQ(first.headers.get("ETag").value_or(""), c.first_etag);
        // Only strong validators bring a date; the weak case has just its ETag and the last case
        // neither.
        EXPECT_EQ(first.headers.has("Last-Modified"), c.validators == Validators::Strong);
        // The first version's date, else its ETag, as a client would send it back.
        const auto validator = first.headers.has("Last-Modified")
                                   ? first.headers.get("Last-Modified")
                                   : first.headers.get("ETag");
        auto second = raw_exchange(
            server.port(),
            get("/file", "Range: bytes=40-\r\n" +
                             (validator ? "If-Range: " + *validator + "\r\n" : std::string())));
        EXPECT_EQ(second.status, c.resumed_status);
        EXPECT_EQ(second.headers.get("ETag").value_or(""), c.second_etag);
        if (c.resumed_status == 206) {
            // Bytes 40 to 149 are 110 bytes of the new file. A client that appended them to its
            // first 40 bytes would hold a mixture of two versions, which is the trap this case
            // sets.
            EXPECT_EQ(second.headers.get("Content-Range"), "bytes 40-149/150");
            EXPECT_EQ(second.body, pattern_bytes(8, 40, 110));
        } else {
            EXPECT_EQ(second.body, pattern_bytes(8, 0, 150));
        }
    }
}

TEST(TestServer, LengthFaultsAnnounceWhatTheyAreGiven) {
    TestServer server;
    Route past_64_bits = Route::generated(5000);
    // This is 2 to the power 64, one more than an unsigned 64-bit integer can hold, which is why
    // the announced length is text and not a number.
    past_64_bits.faults.announced_length = "18446744073709551616";
    past_64_bits.faults.close_after = 100;
    server.route("/huge", past_64_bits);
    Route head_lies = Route::generated(5000);
    // HEAD and GET disagree here: HEAD announces 1000, while GET sends all 5000 bytes in chunks
    // and gives no length.
    head_lies.faults.head_announced_length = "1000";
    head_lies.faults.chunked = true;
    server.route("/lies", head_lies);

    auto huge = raw_exchange(server.port(), get("/huge"));
    EXPECT_EQ(huge.headers.get("Content-Length"), "18446744073709551616");
    EXPECT_EQ(huge.body, pattern_bytes(1, 0, 100));
    EXPECT_EQ(huge.ending, asio::error::eof);
    auto head =
        raw_exchange(server.port(), "HEAD /lies HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.headers.get("Content-Length"), "1000");
    auto body = raw_exchange(server.port(), get("/lies"));
    EXPECT_FALSE(body.headers.has("Content-Length"));
    EXPECT_EQ(body.headers.get("Transfer-Encoding"), "chunked");
    // Only the end is compared, so the size line before the data stays unchecked, but the 5000
    // bytes must stand in one unbroken run.
    EXPECT_TRUE(body.body.ends_with(pattern_bytes(1, 0, 5000) + "\r\n0\r\n\r\n"));
}

TEST(TestServer, ATrickledHeadGetsLineAfterLineAndNeverEnds) {
    TestServer server;
    Route trickle = Route::generated(5000);
    trickle.faults.trickle_head_ms = 300;
    server.route("/trickle", trickle);
    const std::string status_line = "HTTP/1.1 200 OK\r\n";
    const std::string two_lines = status_line + "X-Trickle-1: .\r\nX-Trickle-2: .\r\n";
    // The quiet time starts once both lines are in, and the next line is due 300 ms after the
    // last. 200 ms of silence therefore ends the read with exactly two lines; a quiet time above
    // 300 ms would let more in.
    auto response = raw_exchange(server.port(), get("/trickle"), 200ms, two_lines.size());
    EXPECT_EQ(response.ending, asio::error::timed_out);
    EXPECT_EQ(response.raw, two_lines);
}

TEST(ServerOptions, ReadEveryFaultKindFromTheCommandLine) {
    // Gives nothing if either the parser or the later step refuses the fault. The path /f is in
    // the map, so a refusal cannot come from an unknown path.
    auto routes_for = [](const std::string& fault) -> std::optional<Route> {
        auto options = parse_server_options({"--generate", "/f=1K", "--fault", fault});
        if (!options) return std::nullopt;
        std::map<std::string, Route> routes{{"/f", Route::generated(1024)}};
        if (!apply_server_options(*options, routes)) return std::nullopt;
        return routes.at("/f");
    };
    auto lying = routes_for("/f=length:18446744073709551616,headlength:10,chunked:1,trickle:2000");
    ASSERT_TRUE(lying);
    EXPECT_EQ(lying->faults.announced_length, "18446744073709551616");
    EXPECT_EQ(lying->faults.head_announced_length, "10");
    EXPECT_TRUE(lying->faults.chunked);
    EXPECT_EQ(lying->faults.trickle_head_ms, 2000u);
    auto spans = routes_for("/f=spans:64000");
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->faults.span_bytes, 64000u);
    auto changing = routes_for("/f=change:2,resize:2K,validators:weak,ignoreifrange:1");
    // Both levels are asserted, because the lines below dereference the route and its change.
    ASSERT_TRUE(changing && changing->change);
    EXPECT_EQ(changing->change->after, 2);
    // The K suffix multiplies by 1024, so 2K is 2048.
    EXPECT_EQ(changing->change->size, 2048u);
    EXPECT_EQ(changing->change->validators, Validators::Weak);
    EXPECT_TRUE(changing->change->ignores_if_range);
    // In turn: a letter after the digits, no digits, an unknown word, a word where a number
    // belongs, and an unknown kind.
    for (const char* refused : {"/f=length:12a", "/f=length:", "/f=validators:strongest",
                                "/f=trickle:soon", "/f=nonsense:1"}) {
        EXPECT_FALSE(routes_for(refused)) << refused;
    }
}

// Three hops give /hop, /hop/1, /hop/2 and then /end. The first and the last are fetched, since
// the last is where the target changes from a numbered path to the final one.
TEST(TestServer, RedirectChainLeadsToTheFinalPath) {
    TestServer server;
    std::string first = server.redirect_chain("/hop", 3, "/end", RedirectForm::AbsoluteUrl);
    EXPECT_EQ(first, server.url("/hop"));
    EXPECT_EQ(raw_exchange(server.port(), get("/hop")).headers.get("Location"),
              server.url("/hop/1"));
    EXPECT_EQ(raw_exchange(server.port(), get("/hop/2")).headers.get("Location"),
              server.url("/end"));
    // With a single hop the first path already points at the end, here with the default form and
    // status.
    server.redirect_chain("/rel", 1, "/end");
    auto relative = raw_exchange(server.port(), get("/rel"));
    EXPECT_EQ(relative.status, 302);
    EXPECT_EQ(relative.headers.get("Location"), "/end");
}

TEST(TestServer, LogsEveryRequestWithItsConnection) {
    TestServer server;
    server.route("/a", Route::text("one"));
    // Both requests go out in one write on one connection. The first does not ask to close, so the
    // server must keep the connection and find the second request in what it has already been
    // sent.
    std::string two_requests =
        "GET /a?x=1 HTTP/1.1\r\nHost: h\r\nX-Test: first\r\n\r\n"
        "HEAD /a HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
    raw_exchange(server.port(), two_requests);
    raw_exchange(server.port(), get("/a"));

    auto requests = server.log().all();
    // An assertion, because the indexing below would run past the end of a shorter log.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a?x=1");
    EXPECT_EQ(requests[0].path, "/a");
    // Sent as X-Test and looked up in lower case, as header names ignore case.
    EXPECT_EQ(requests[0].headers.get("x-test"), "first");
    EXPECT_EQ(requests[1].method, "HEAD");
    EXPECT_EQ(requests[0].connection_id, requests[1].connection_id);
    EXPECT_NE(requests[1].connection_id, requests[2].connection_id);
    EXPECT_LE(requests[0].arrival, requests[1].arrival);
    // The query is not part of the path, so /a?x=1 counts for /a too.
    EXPECT_EQ(server.log().for_path("/a").size(), 3u);
    // Three requests but two connections, since the first two shared one.
    EXPECT_EQ(server.connections_accepted(), 2u);
}

TEST(TestServer, HandsConnectionsToAnotherTransport) {
    // A transport of its own reads requests its way and answers from the same routes.
    auto one_shot = [](asio::ip::tcp::socket socket, std::uint64_t id,
                       ConnectionServices services) {
        char received[64];
        socket.read_some(asio::buffer(received));  // the request, whatever it says
        Request request;
        request.method = "GET";
        request.path = request.target = "/shared";
        request.connection_id = id;
        // The plan only says what to answer. Logging and writing are left to the transport, and
        // without the add() below the log would stay empty.
        ResponsePlan plan = services.routes.plan(request);
        services.log.add(request);
        // No length is announced, so the client takes the end of the connection, when the socket
        // goes out of scope, as the end of the body.
        std::string answer = "HTTP/1.1 " + std::to_string(plan.status) + " " + plan.reason +
                             "\r\n\r\n" + plan.body.slice(plan.body_offset, plan.body_length);
        asio::write(socket, asio::buffer(answer));
    };
    TestServer server(0, one_shot);
    server.route("/shared", Route::text("from the table"));
    auto response = raw_exchange(server.port(), "anything");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "from the table");
    EXPECT_EQ(server.log().for_path("/shared").size(), 1u);
}

}  // namespace
}  // namespace quorin::test
