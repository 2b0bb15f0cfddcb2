#pragma once
// The downloader's HTTP client, on the core's network layer. A client is a cheap handle:
// copies share one set of options, DNS cache and TLS session cache. Requests go through
// sessions; a session keeps its connections open between requests, so a worker that fetches
// range after range reuses its connection. (libcurl cannot share live connections between
// threads, so each thread's session keeps a pool of its own.)
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/http_status.hpp"
#include "net/response_head.hpp"
#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

struct HttpClientOptions {
    std::uint64_t timeout_seconds = 30;  // connect limit, whole HEAD limit, body stall limit
    long max_idle_connections = 8;       // kept open per session
    long idle_seconds = 90;              // a pooled connection idle longer is closed
    long keepalive_idle_seconds = 60;    // TCP keep-alive: idle time before the first probe
    long max_redirects = 10;
    // Plain-http origins ("host:port") known to speak HTTP/2 without negotiation (h2c).
    // Every other plain-http origin gets HTTP/1.1; https negotiates h2 or HTTP/1.1 by ALPN.
    std::vector<std::string> h2c_origins;
    std::string ca_file;  // extra trust anchors (test servers); empty: the system's roots
};

// Headers in the order received; find() ignores the case of names.
using ResponseHead = net::ResponseHead;

// How a streamed GET ended when the transfer itself did not fail: Stopped when the sink or the
// stop check ended it.
enum class StreamEnd { Completed, Refused, Stopped };

// Asked on the calling thread, at least every 100 ms, while a request waits for the server;
// true ends the request at once. Null: only the server and the limits end the wait.
using StopCheck = std::function<bool()>;

class HttpSession;

class HttpClient {
  public:
    // Fails with the library's text when the client cannot be set up.
    static Result<HttpClient> create(HttpClientOptions options);

    HttpSession session() const;
    bool same_client(const HttpClient& other) const { return shared_ == other.shared_; }
    const HttpClientOptions& options() const;

  private:
    struct Shared;
    explicit HttpClient(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<Shared> shared_;
    friend class HttpSession;
};

// One thread's handle for requests, one at a time.
class HttpSession {
  public:
    using HeadCheck = std::function<bool(const ResponseHead&)>;
    using BodySink = std::function<bool(std::span<const char>)>;

    HttpSession(HttpSession&&) noexcept;
    HttpSession& operator=(HttpSession&&) noexcept;
    ~HttpSession();

    // A HEAD request; any status is a reply. Fails with the client's text when no reply came,
    // and with kStoppedText when `stop` ended the wait.
    Result<ResponseHead> head(const std::string& url, const StopCheck& stop = {});

    // A GET with extra request headers ("Name: value"). `check` sees the final reply's head
    // before any of its body and refuses it by returning false; `sink` takes each piece of
    // the body and stops the transfer by returning false, as `stop` does while the request
    // waits. Fails with the client's text when the transfer broke (before or during the body);
    // `reached_head` tells which. The head must be whole, and then the body must not stand
    // still, within the client's limit.
    Result<StreamEnd> get(const std::string& url, const std::vector<std::string>& headers,
                          const HeadCheck& check, const BodySink& sink, bool& reached_head,
                          const StopCheck& stop = {});

    static constexpr const char* kStoppedText = "request stopped";

    struct Handle;  // the libcurl handle; defined where it is used

  private:
    friend class HttpClient;
    explicit HttpSession(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

// "404 Not Found"; "<unknown status code>" stands in for the phrase of an unknown code.
using net::status_text;

}  // namespace quorin::multi_thread_downloader
