#pragma once
// What the test server does for one path: the scripting vocabulary of the tests. Protocol-neutral:
// a RouteTable turns a Request and its Route into a ResponsePlan, and a transport carries the plan
// out on the wire (see route_table.hpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "support/http_message.hpp"

namespace quorin::test {

// How the response announces the body's length.
enum class Length {
    Exact,     // Content-Length: the body's size (or the range's length)
    Absent,    // no Content-Length; the body ends when the connection closes
    Chunked,   // Transfer-Encoding: chunked
    Declared,  // Content-Length: Route::declared_length, whatever the body holds (a wrong length)
};

// How a HEAD request is answered.
enum class Head {
    LikeGet,           // the GET response's status and headers, no body
    WithoutLength,     // like GET but without Content-Length
    MethodNotAllowed,  // 405 always (Allow: GET)
};

// How a request with a Range header is answered.
enum class Ranges {
    Honour,       // "Accept-Ranges: bytes"; 206 with Content-Range, 416 with "bytes */total";
                  // an If-Range that is not the route's ETag or Last-Modified gets the whole body
    Unsupported,  // no Accept-Ranges; the Range header is ignored (200, whole body)
    AnswerFull,   // "Accept-Ranges: bytes" advertised, yet a range is answered 200 with the whole
                  // body
    WrongStart,   // 206 whose Content-Range (and body) begin one byte after the requested start
};

// Faults of a response: in its head, and in its body (counted in body bytes of that response).
struct Faults {
    bool stall_before_head = false;  // accept the request, then send nothing at all
    // Send the status line, then one more header line each this many milliseconds, for as long
    // as the client listens: a head that never ends.
    std::optional<std::uint64_t> trickle_head_ms;
    // The Content-Length the head announces, as text (any digits, past 64 bits too), whatever
    // the body holds; the connection goes with the body. `head_announced_length` is announced
    // in the answer to HEAD in its place.
    std::optional<std::string> announced_length;
    std::optional<std::string> head_announced_length;
    bool chunked = false;  // frame the body of a GET as chunks, without a length
    std::optional<std::uint64_t> stall_after;  // send N body bytes, then hold the connection open
    std::optional<std::uint64_t>
        reset_after;  // send N body bytes, let the client take them, then reset (RST)
    std::optional<std::uint64_t> close_after;  // send N body bytes, then close it cleanly (FIN)
    std::uint64_t bytes_per_second = 0;        // throttle the body on this connection; 0: no limit
    // Every GET is answered with a 206 of at most this many bytes from where it asks (from byte
    // 0 when it asks no range), with its exact Content-Range: a server that sends less of a
    // range than was asked, as it may; its Content-Length names just those bytes.
    std::optional<std::uint64_t> span_bytes;
    // How many requests to this route get the faults above (the first ones); 0: every request.
    int faulty_requests = 0;
};

// What names each version of a file: a strong ETag and a Last-Modified date, a weak ETag only,
// or nothing (then only the size may tell them apart).
enum class Validators { Strong, Weak, None };

// A file the server replaces while clients fetch it: the first `after` requests get the first
// version (the route's own body), every later one the second, `size` bytes (the first's size
// when not given) of the pattern of `seed`. Each version carries validators of its own ("v1",
// "v2", and two dates), as `validators` says.
struct FileChange {
    int after = 0;
    std::optional<std::uint64_t> size{};
    std::uint64_t seed = 2;
    Validators validators = Validators::Strong;
    // A range is answered whatever If-Range says, as by a server that does not know it.
    bool ignores_if_range = false;
};

struct Route {
    int status = 200;
    std::string reason;  // empty: the registered phrase of `status`
    Headers headers;     // sent as given after the status line (Content-Type, Location, ...)
    Body body;
    Length length = Length::Exact;
    std::uint64_t declared_length = 0;  // for Length::Declared
    Head head = Head::LikeGet;
    Ranges ranges = Ranges::Honour;
    Faults faults;
    // The first `fail_first` requests are answered `fail_status` with an empty body, then the
    // route answers as scripted.
    int fail_first = 0;
    int fail_status = 503;
    std::optional<FileChange> change;

    static Route text(std::string body, std::string content_type = "text/plain; charset=utf-8");
    static Route generated(std::uint64_t size, std::uint64_t seed = 1);
    // `size` copies of `byte`, as application/octet-stream.
    static Route filled(std::uint64_t size, char byte);
    static Route status_only(int status, std::string reason = {});
    static Route redirect(std::string location, int status = 302);
};

// A route computed per request (for tests that answer from what arrived).
using RouteHandler = std::function<Route(const Request&)>;

}  // namespace quorin::test
