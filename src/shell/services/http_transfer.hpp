#pragma once
// One request of the page's HTTP client: its libcurl transfer on a thread of its own, and
// the state the page's calls read (the response head, the unread body, the outcome).
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/response_head.hpp"
#include "shell/bridge/invoke.hpp"

namespace quorin::net {
class Exchange;
}

namespace quorin::shell {

struct HttpRequestSpec {
    std::string method = "GET";
    std::string url;  // as the URL step wrote it
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    std::optional<std::uint64_t> connect_timeout_ms;
    std::optional<std::uint64_t> max_redirections;  // none: up to kDefaultRedirections
    struct Proxy {
        std::string url;
        std::optional<std::pair<std::string, std::string>> basic_auth;
        std::optional<std::string> no_proxy;
    };
    std::optional<Proxy> proxy;
};

inline constexpr std::uint64_t kDefaultRedirections = 20;
// The most the transfer reads ahead of the page; past it the transfer waits.
inline constexpr std::size_t kUnreadLimit = 8 << 20;
// The most one fetch_read_body answer carries.
inline constexpr std::size_t kPieceLimit = 1 << 20;

class HttpTransfer {
  public:
    HttpTransfer(std::uint64_t rid, HttpRequestSpec spec) : rid_(rid), spec_(std::move(spec)) {}

    // Runs the whole transfer; returns when it ended, failed or was cancelled. Called once,
    // on the transfer's own thread.
    void run();

    // Answers `responder` with the response head now or once it is there, or with the
    // failure. False when another send is already waiting.
    bool answer_send(InvokeResponder responder);
    // Answers with the next piece of the body, now or once one has arrived; `finished` is
    // set when this answer ends the request (the body's end, or a failure).
    bool answer_read(InvokeResponder responder);
    // Stops the transfer and rejects every waiting call.
    void cancel();

    bool finished() const;

  private:
    struct Head {
        long status = 0;
        std::string status_text;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string url;
    };
    struct Pending {
        std::optional<InvokeResponder> responder;
        InvokeResponder::Answer answer;
    };

    void head_complete(const net::ResponseHead& head);
    void publish_head(std::unique_lock<std::mutex>& lock, std::vector<Pending>& out);
    std::size_t body_bytes(std::string_view bytes);
    void ended(std::string error);
    // The answers that are due now; the caller delivers them outside the lock.
    void collect(std::unique_lock<std::mutex>& lock, std::vector<Pending>& out);
    static void deliver(std::vector<Pending>& answers);
    std::string head_json() const;

    const std::uint64_t rid_;
    const HttpRequestSpec spec_;
    const net::Exchange* exchange_ = nullptr;  // only while run() works, on its thread

    mutable std::mutex mutex_;
    std::condition_variable drained_;
    bool head_published_ = false;
    Head head_;
    std::string unread_;
    bool body_done_ = false;
    std::optional<std::string> failure_;
    bool cancelled_ = false;
    bool finished_ = false;  // the page has seen the end
    std::optional<InvokeResponder> send_waiter_, read_waiter_;
};

}  // namespace quorin::shell
