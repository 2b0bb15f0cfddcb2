#pragma once
// A bare-socket client for checking the test server's bytes on the wire, faults included.
#include <chrono>
#include <cstdint>
#include <string>

#include <asio/error_code.hpp>

#include "support/http_message.hpp"

namespace quorin::test {

struct RawResponse {
    std::string raw;          // every byte received
    asio::error_code ending;  // how the connection ended (eof, connection_reset, timed_out)
    int status = 0;
    std::string reason;
    Headers headers;
    std::string body;  // the bytes after the head, still framed
};

// Sends `request` on a new connection to 127.0.0.1:`port` and reads until the server closes the
// connection or, once `at_least` bytes have come, nothing arrives for `quiet` (then `ending` is
// asio::error::timed_out). Before that the wait is 10 s, so a slow machine does not look quiet.
RawResponse raw_exchange(std::uint16_t port, const std::string& request,
                         std::chrono::milliseconds quiet = std::chrono::seconds(10),
                         std::size_t at_least = 0);

}  // namespace quorin::test
