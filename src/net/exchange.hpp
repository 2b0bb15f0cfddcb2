#pragma once
// One easy handle with what every client keeps beside it: the error buffer, the reader of
// response heads, and the callbacks that hand a client each completed head and the body.
// An exchange may carry one request after another (its connections stay in the pool of the
// transfer loop it runs on); its address must not change while a transfer runs, so it is
// neither copied nor moved.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "net/connection_settings.hpp"
#include "net/curl_handles.hpp"
#include "net/response_head.hpp"
#include "util/result.hpp"

namespace quorin::net {

struct Request {
    std::string method = "GET";  // "HEAD" sends no body back; others are sent as they stand
    std::string url;             // already through the URL step
    HeaderList headers;
    std::optional<std::string> body;
};

// How libcurl failed a transfer, as the clients tell failures apart.
enum class FailureKind { TimedOut, Connect, Other };
FailureKind failure_kind(CURLcode code);

class Exchange {
  public:
    struct Hooks {
        // Each head as its blank line arrives, interim and redirect heads too; returning false
        // ends the transfer there (libcurl then reports a write error).
        std::function<bool(const ResponseHead&)> head_complete;
        // Body bytes of the response now arriving: the count taken, 0 to end the transfer, or
        // CURL_WRITEFUNC_PAUSE to have libcurl hold them until the transfer is resumed.
        std::function<std::size_t(std::span<const char>)> body;
    };

    Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // False when libcurl could not make the handle; nothing else may be called then.
    bool valid() const { return easy_ != nullptr; }
    CURL* easy() const { return easy_.get(); }

    // Sets the handle up for the next request (options of an earlier one are reset first).
    Result<void> prepare(const ConnectionSettings& settings, Request request, Hooks hooks);

    const ResponseHead& head() const { return parser_.head(); }
    bool head_complete() const { return parser_.complete(); }
    // Grows with each whole head but an interim one and with each byte of body, never with a
    // line of a head alone: what a stall limit counts as the server moving on, so a head that
    // trickles in and never ends stalls like a body that stops.
    std::uint64_t progress_mark() const { return progress_; }
    // libcurl's description of a failed transfer: the detail it wrote, else the code's text,
    // and the system's reason when no socket could be made (libcurl tells that like a server
    // that refused).
    std::string error_text(CURLcode code) const;
    std::string effective_url() const;

  private:
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    static curl_socket_t open_socket(void* self, curlsocktype purpose, curl_sockaddr* address);

    EasyHandle easy_;
    Request request_;
    Hooks hooks_;
    HeadParser parser_;
    std::uint64_t progress_ = 0;
    int socket_error_ = 0;  // errno of the last socket that could not be made
    std::array<char, CURL_ERROR_SIZE> error_{};
};

}  // namespace quorin::net
