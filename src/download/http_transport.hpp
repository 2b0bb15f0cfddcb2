#pragma once
// The engine's one road to HTTP: a small interface with libcurl behind it (curl_transport),
// so another platform's client can stand beside it and tests can reach real loopback servers
// with short limits.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/stall_limit.hpp"
#include "util/result.hpp"

namespace quorin::download {

struct HttpClientSettings {
    std::string user_agent;
    std::chrono::milliseconds connect_timeout{45'000};
    // A request fails when its reply's head is not whole this long after it was sent, or when
    // no byte of its body arrives for this long. There is no limit on a whole request, so a
    // long but healthy transfer never fails for its length.
    std::chrono::milliseconds stall_timeout{net::kStallLimit};
    std::chrono::seconds keepalive_interval{30};
    bool tcp_nodelay = true;
    long max_redirects = 10;
    // Off: connect directly, ignoring the system settings and the proxy environment variables.
    bool use_proxy = false;
    std::chrono::seconds idle_connection_timeout{120};
    long max_idle_connections = 6;
};

// How a request without a reply failed, as the client library classifies it; Stopped when the
// caller's stop check ended the wait.
enum class TransportFailure { TimedOut, Connect, Other, Stopped };

struct TransportError {
    TransportFailure kind = TransportFailure::Other;
    std::string message;  // the client library's text
};

struct HttpRequest {
    std::string method = "GET";  // "GET" or "HEAD"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The status and the headers the engine looks at, of the final reply after redirects.
struct ReplyHead {
    int status = 0;
    std::optional<std::uint64_t> content_length{};
    std::optional<std::string> content_range{};  // the raw header value
    // The Content-Encoding when it is not identity: the body is then an encoding of the file's
    // bytes, not the bytes themselves.
    std::optional<std::string> content_encoding{};
    // The validators of the file the reply describes, raw; a resumed download sends one of
    // them back as If-Range.
    std::optional<std::string> etag{};
    std::optional<std::string> last_modified{};
};

enum class ReadStatus { Data, End, Error, Stopped };

struct ReadResult {
    ReadStatus status = ReadStatus::End;
    TransportError error;  // set with ReadStatus::Error
};

// Takes one piece of a body (at least one byte), in order. The bytes are the client library's
// own and valid only during the call, so a reader writes them out there and then. Answers
// false to leave the piece untaken.
using BodyReader = std::function<bool(std::span<const char> piece)>;

// Asked on the calling thread, at least every 100 ms, while a request waits for its head or a
// read for the next piece; true ends the wait at once, whatever the server does. Null: the
// wait ends only as the server or the limits decide.
using StopCheck = std::function<bool()>;

// One reply whose body is being read; used by one thread at a time; must not outlive the
// client that sent it.
class HttpReply {
  public:
    virtual ~HttpReply() = default;
    virtual const ReplyHead& head() const = 0;
    // Waits for the body's next pieces and hands each to `take` as it arrives, without copying
    // it; answers Data once at least one piece was handed over. A piece `take` leaves is kept:
    // nothing more arrives during this read, and the next read hands that piece over first.
    // After End or Error every later read gives the same answer again: a body that failed once
    // delivers nothing more. Stopped when `stop` held before a piece was handed over; the
    // reply is then given up, and every later read answers Error.
    virtual ReadResult read(const BodyReader& take, const StopCheck& stop) = 0;
};

struct SendResult {
    std::unique_ptr<HttpReply> reply;  // null when the request got no reply
    TransportError error;
};

// Sends requests over its own pool of connections; used by one thread at a time.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Sends the request and waits until the head of its final reply has arrived, or until
    // `stop` holds (no reply then, the error's kind Stopped). A reply whose Content-Length is
    // no length is no reply: its body could not be told from a broken one.
    virtual SendResult send(const HttpRequest& request, const StopCheck& stop) = 0;
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // A new client with its own connection pool; fails with the library's text.
    virtual Result<std::unique_ptr<HttpClient>> make_client(const HttpClientSettings& settings) = 0;
};

std::shared_ptr<HttpTransport> curl_transport();

}  // namespace quorin::download
