#pragma once
// The transport-independent half of the test server: routes by path, and the plan of the response
// to one request (status, headers, which body bytes, which faults).
//
// A transport reads requests off the wire into a Request, logs it, asks plan() and carries the plan
// out: it writes `status`/`reason` and `headers`, announces the length as `content_length` or
// `announced_length` (or frames the body as chunks when `chunked`, an HTTP/1.1 form; a transport
// without it just sends the bytes), sends body bytes [body_offset, body_offset + body_length)
// paced by `faults.bytes_per_second`, and applies the first body fault whose count is below
// body_length. A head fault (`stall_before_head`, `trickle_head_ms`) replaces all of that.
// How a fault looks is the transport's: HTTP/1.1 resets or closes the TCP connection; a
// multiplexed transport would reset or end the stream. http1_connection.cpp is the model.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "support/http_message.hpp"
#include "support/http_route.hpp"

namespace quorin::test {

struct ResponsePlan {
    int status = 200;
    std::string reason;
    Headers headers;  // everything but the framing (Content-Length, Transfer-Encoding)
    std::optional<std::uint64_t> content_length;  // the length to announce; none: not announced
    std::optional<std::string> announced_length;  // announced in its place, whatever the body is
    bool chunked = false;
    bool send_body = true;  // false for HEAD and for statuses that carry no body
    Body body;
    std::uint64_t body_offset = 0;
    std::uint64_t body_length = 0;
    bool close_connection = false;  // end the connection after this response
    Faults faults;                  // only those that apply to this request
};

class RouteTable {
  public:
    // Replaces any route of `path` (the target without its query) and restarts its request count.
    void set(std::string path, Route route);
    void set(std::string path, RouteHandler handler);
    void remove(const std::string& path);

    // Thread-safe; counts the request towards its route's fail_first and faulty_requests.
    ResponsePlan plan(const Request& request);

  private:
    struct Entry {
        RouteHandler handler;
        int requests = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> routes_;
};

// Parses a single "bytes=" range against a body of `size` bytes. Returns the byte range
// [first, last] to send, an empty optional for a header to ignore (malformed, several ranges),
// and sets `unsatisfiable` for a range that lies wholly past the end.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};
std::optional<ByteRange> parse_range(const std::string& header, std::uint64_t size,
                                     bool& unsatisfiable);

}  // namespace quorin::test
