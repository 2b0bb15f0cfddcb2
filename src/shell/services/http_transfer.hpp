#pragma once
// One request of the page's HTTP client: its libcurl transfer on a thread of its own, and
// the state the page's calls read (the response head, the unread body, the outcome).
//
// A request ends when nothing moves for the stall limit: no byte from the server and no read
// by the page. The unread body waits in memory up to kUnreadLimit; past it the transfer waits
// for the page, so a page that stops reading stops the transfer too, and the limit then ends
// it. A body that has all arrived waits for the page as long, measured from its end or the
// page's last read.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/response_head.hpp"
#include "shell/bridge/invoke.hpp"
#include "util/clock.hpp"

namespace quorin::net {
class Exchange;
class TransferLoop;
}  // namespace quorin::net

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

struct TransferLimits {
    std::shared_ptr<util::Clock> clock;  // what the stall limit is measured on
    std::chrono::milliseconds stall_limit;
};

class HttpTransfer {
  public:
    // `webview`: the label of the web view whose page made the request.
    HttpTransfer(std::uint64_t rid, HttpRequestSpec spec, TransferLimits limits,
                 std::string webview)
        : rid_(rid),
          spec_(std::move(spec)),
          limits_(std::move(limits)),
          webview_(std::move(webview)) {}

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
    // Drops a body that has all arrived but that the page has left unread for the stall limit;
    // the page's next read learns why.
    void give_up_if_left_unread();

    bool finished() const;
    const std::string& webview() const { return webview_; }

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
    // Drives the transfer to its end: the error text, or empty when the body ended cleanly.
    std::string drive(net::Exchange& exchange, net::TransferLoop& loop);
    void set_loop(net::TransferLoop* loop);
    void ended(std::string error);
    void stalled_unread(std::unique_lock<std::mutex>& lock);
    // The answers that are due now; the caller delivers them outside the lock.
    void collect(std::unique_lock<std::mutex>& lock, std::vector<Pending>& out);
    static void deliver(std::vector<Pending>& answers);
    std::string head_json() const;

    const std::uint64_t rid_;
    const HttpRequestSpec spec_;
    const TransferLimits limits_;
    const std::string webview_;
    const net::Exchange* exchange_ = nullptr;  // only while run() works, on its thread

    mutable std::mutex mutex_;
    net::TransferLoop* loop_ = nullptr;  // while the transfer runs on it
    bool receiving_paused_ = false;      // the transfer waits for the page to read
    bool head_published_ = false;
    Head head_;
    std::string unread_;
    bool body_done_ = false;
    util::Clock::time_point last_moved_{};  // once the body is done: its end, or the last read
    std::optional<std::string> failure_;
    bool cancelled_ = false;
    bool finished_ = false;  // the page has seen the end
    std::optional<InvokeResponder> send_waiter_, read_waiter_;
};

}  // namespace quorin::shell
