/*
 * A blocking one-shot client: it connects, writes the request unchanged, collects bytes until the
 * connection ends or falls quiet, and then splits what came into status, headers and body. Nothing
 * is unchunked or checked against Content-Length, so a test sees faults as they were sent. Each
 * call has its own connection and shares no state with others.
 */
#include "support_tests/raw_exchange.hpp"

#include <poll.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

namespace quorin::test {
namespace {

void parse(RawResponse& response) {
    auto head_end = response.raw.find("\r\n\r\n");
    // An unfinished head leaves status 0 and no headers or body; such a test has to look at raw.
    if (head_end == std::string::npos) return;
    std::string head = response.raw.substr(0, head_end);
    response.body = response.raw.substr(head_end + 4);
    auto line_end = head.find("\r\n");
    std::string status_line = head.substr(0, line_end);
    auto first = status_line.find(' ');
    auto second = status_line.find(' ', first + 1);
    // "HTTP/1.1 404 Nothing Here" gives 404, and the reason keeps its inner space.
    response.status = std::stoi(status_line.substr(first + 1, second - first - 1));
    response.reason = second == std::string::npos ? "" : status_line.substr(second + 1);
    while (line_end != std::string::npos) {
        auto next = head.find("\r\n", line_end + 2);
        std::string line = head.substr(
            line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
        auto colon = line.find(": ");
        response.headers.add(line.substr(0, colon), line.substr(colon + 2));
        line_end = next;
    }
}

}  // namespace

RawResponse raw_exchange(std::uint16_t port, const std::string& request,
                         std::chrono::milliseconds quiet, std::size_t at_least) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::address_v4::loopback(), port});
    asio::write(socket, asio::buffer(request));

    RawResponse response;
    pollfd watch{socket.native_handle(), POLLIN, 0};
    char chunk[64 * 1024];
    while (true) {
        watch.revents = 0;
        // The count is of raw bytes, so a caller waiting for body bytes must add the size of the
        // head.
        auto wait = response.raw.size() >= at_least ? quiet : std::chrono::milliseconds(10'000);
        if (::poll(&watch, 1, static_cast<int>(wait.count())) == 0) {
            response.ending = asio::error::timed_out;
            break;
        }
        // On an error got is 0, so the append before the check adds nothing.
        std::size_t got = socket.read_some(asio::buffer(chunk), response.ending);
        response.raw.append(chunk, got);
        if (response.ending) break;
    }
    parse(response);
    return response;
}

}  // namespace quorin::test
