/*
 * Plays the server's side of one HTTP/1.1 connection with blocking reads and writes. In a loop it
 * cuts one request out of the received bytes, has the route table turn it into a plan, logs the
 * request and carries the plan out, with whatever faults the plan asks for. The outcome of each
 * response tells the loop whether to read on, close or reset. Bytes that arrive beyond a request
 * stay in the buffer and start the next one. The waits consult the shared lifetime, so a stopping
 * server ends them early.
 */
#include "support/http1_connection.hpp"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include <asio/read.hpp>
#include <asio/write.hpp>

namespace quorin::test {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kSendChunk = 256 * 1024;

// How run() goes on after a response: read the next request, end with a FIN, or end with an RST.
enum class Outcome { KeepOpen, Close, Reset };

class Connection {
  public:
    Connection(asio::ip::tcp::socket socket, std::uint64_t id, ConnectionServices services)
        : socket_(std::move(socket)), id_(id), services_(services) {
        services_.lifetime.register_socket(socket_.native_handle());
    }

    ~Connection() {
        // Unregister while the handle is still open: once closed, its number can be given to
        // another socket, which the lifetime would then mistake for this one.
        services_.lifetime.unregister_socket(socket_.native_handle());
        asio::error_code ignored;
        socket_.close(ignored);
    }

    void run() {
        asio::error_code ignored;
        // Otherwise small writes, such as trickled header lines or throttled pieces, could be held
        // back until earlier ones are acknowledged, which would blur the timing.
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        while (!services_.lifetime.stopping()) {
            auto request = read_request();
            if (!request) return;
            bool client_wants_close = wants_close(*request);
            ResponsePlan plan = services_.routes.plan(*request);
            // The log takes the request over, so the plan and the client's wish to close are
            // worked out first. Logging before responding means that a client holding any byte of
            // the answer can count on its request having been logged.
            services_.log.add(std::move(*request));
            Outcome outcome = respond(plan);
            if (outcome == Outcome::Reset) {
                wait_until_delivered();
                // A linger time of zero makes the close in the destructor send an RST and drop
                // unsent data, hence the wait before it.
                socket_.set_option(asio::socket_base::linger(true, 0), ignored);
                return;
            }
            if (outcome == Outcome::Close || client_wants_close) {
                socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                return;
            }
        }
    }

  private:
    // HTTP/1.1 connections persist unless the client says close; HTTP/1.0 ones end unless it says
    // keep-alive.
    static bool wants_close(const Request& request) {
        auto connection = request.headers.get("Connection");
        if (connection && iequals(*connection, "close")) return true;
        return request.version == "HTTP/1.0" && !(connection && iequals(*connection, "keep-alive"));
    }

    // Reads more bytes into the buffer; false when the client closed or the socket failed.
    bool fill() {
        char chunk[16 * 1024];
        asio::error_code error;
        std::size_t got = socket_.read_some(asio::buffer(chunk), error);
        if (error || got == 0) return false;
        buffer_.append(chunk, got);
        return true;
    }

    // A closed connection, an oversized head and a malformed request all give nullopt, on which
    // run() ends without an answer.
    std::optional<Request> read_request() {
        std::size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
            // The limit is checked before each read, so a buffer of exactly 65536 bytes still gets
            // one more and may reach 81920.
            if (buffer_.size() > kMaxHead || !fill()) return std::nullopt;
        }
        Request request;
        // Stamped once the head is complete, before the rest of the body is awaited.
        request.arrival = std::chrono::steady_clock::now();
        request.connection_id = id_;
        if (!parse_head(std::string_view(buffer_).substr(0, end), request)) return std::nullopt;
        // parse_head has copied what it needs, so its views into the buffer may go stale here.
        buffer_.erase(0, end + 4);

        std::uint64_t body_length = 0;
        if (auto length = request.headers.get("Content-Length")) {
            auto [ptr, error] =
                std::from_chars(length->data(), length->data() + length->size(), body_length);
            if (error != std::errc{}) return std::nullopt;
        }
        // Part of the body may have come with the head: for a length of 10 with 4 bytes buffered,
        // this reads until at least 10 are there. Any surplus is left for the next request.
        while (buffer_.size() < body_length) {
            if (!fill()) return std::nullopt;
        }
        request.body = buffer_.substr(0, body_length);
        buffer_.erase(0, body_length);
        return request;
    }

    // Takes the head without its closing blank line. The first and last spaces split the request
    // line, so "GET /f?x=1 HTTP/1.1" gives the target "/f?x=1" and the path "/f"; a line with
    // fewer than two spaces is refused.
    static bool parse_head(std::string_view head, Request& request) {
        auto line_end = head.find("\r\n");
        std::string_view line = head.substr(0, line_end);
        auto first_space = line.find(' ');
        auto second_space = line.rfind(' ');
        if (first_space == std::string_view::npos || second_space == first_space) return false;
        request.method = std::string(line.substr(0, first_space));
        request.target = std::string(line.substr(first_space + 1, second_space - first_space - 1));
        request.version = std::string(line.substr(second_space + 1));
        request.path = request.target.substr(0, request.target.find('?'));

        // line_end belongs to the line just handled; npos means it was the last, so a head without
        // fields skips the loop.
        while (line_end != std::string_view::npos) {
            head.remove_prefix(line_end + 2);
            line_end = head.find("\r\n");
            line = head.substr(0, line_end);
            auto colon = line.find(':');
            if (colon == std::string_view::npos) return false;
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            request.headers.add(std::string(line.substr(0, colon)), std::string(value));
        }
        return true;
    }

    bool send(std::string_view bytes) {
        asio::error_code error;
        asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), error);
        return !error;
    }

    // A reset discards what the client has not yet taken from the wire, so the N bytes before a
    // reset are first let through (for as long as the client keeps reading).
    void wait_until_delivered() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int unsent = 0;
        // For TCP, SIOCOUTQ counts the bytes the peer has not acknowledged, so zero means they
        // reached its kernel, not that the application has read them.
        while (::ioctl(socket_.native_handle(), SIOCOUTQ, &unsent) == 0 && unsent > 0 &&
               std::chrono::steady_clock::now() < give_up) {
            if (services_.lifetime.sleep_for(std::chrono::milliseconds(1))) return;
        }
    }

    // Holds the connection without sending until the client goes away or the server stops.
    void stall() {
        while (hold_for(std::chrono::milliseconds(50))) {
        }
    }

    // Holds the connection without sending for `span`; false when the client went away or the
    // server stops meanwhile.
    bool hold_for(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        pollfd watch{socket_.native_handle(), POLLIN | POLLRDHUP, 0};
        while (!services_.lifetime.stopping()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return true;
            watch.revents = 0;
            // Each wait is at most 50 ms, so that a stopping server is noticed during a long span.
            int ready =
                ::poll(&watch, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 50)));
            if (ready < 0) return false;
            if (ready > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR))) return false;
            if (ready > 0 && (watch.revents & POLLIN)) {
                // Bytes the client sends meanwhile are dropped; left in the socket, they would
                // make every poll return at once and the loop spin.
                char discard[4096];
                asio::error_code error;
                if (socket_.read_some(asio::buffer(discard), error) == 0 || error) return false;
            }
        }
        return false;
    }

    // The status line, then a header line every `every`, never the blank line that ends a head.
    void trickle_head(const ResponsePlan& plan, std::chrono::milliseconds every) {
        if (!send("HTTP/1.1 " + std::to_string(plan.status) + " " + plan.reason + "\r\n")) return;
        // The pause comes before each line, so the first one follows the status line after a full
        // interval.
        for (std::uint64_t line = 1; hold_for(every); ++line) {
            if (!send("X-Trickle-" + std::to_string(line) + ": .\r\n")) return;
        }
    }

    std::string head_text(const ResponsePlan& plan) const {
        std::string head = "HTTP/1.1 " + std::to_string(plan.status) + " " + plan.reason + "\r\n";
        for (const auto& [name, value] : plan.headers.fields())
            head += name + ": " + value + "\r\n";
        if (plan.content_length)
            head += "Content-Length: " + std::to_string(*plan.content_length) + "\r\n";
        if (plan.announced_length) head += "Content-Length: " + *plan.announced_length + "\r\n";
        if (plan.chunked) head += "Transfer-Encoding: chunked\r\n";
        if (plan.close_connection) head += "Connection: close\r\n";
        return head + "\r\n";
    }

    // The body fault that ends this response early, if one falls inside its body.
    struct Cut {
        std::uint64_t at;
        Outcome outcome;  // KeepOpen stands for a stall
    };
    // The smallest offset wins, and on a tie the order of the calls below decides. With a body of
    // 100 bytes, a reset after 40 beats a close after 60, while a stall after 100 never happens.
    static std::optional<Cut> body_cut(const ResponsePlan& plan) {
        std::optional<Cut> cut;
        auto consider = [&](const std::optional<std::uint64_t>& at, Outcome outcome) {
            if (at && *at < plan.body_length && (!cut || *at < cut->at)) cut = Cut{*at, outcome};
        };
        consider(plan.faults.stall_after, Outcome::KeepOpen);
        consider(plan.faults.reset_after, Outcome::Reset);
        consider(plan.faults.close_after, Outcome::Close);
        return cut;
    }

    Outcome respond(const ResponsePlan& plan) {
        if (plan.faults.stall_before_head) {
            stall();
            return Outcome::Close;
        }
        if (plan.faults.trickle_head_ms) {
            trickle_head(plan, std::chrono::milliseconds(*plan.faults.trickle_head_ms));
            return Outcome::Close;
        }
        if (!send(head_text(plan))) return Outcome::Close;
        // Faults counted in body bytes do not apply when no body is sent.
        if (!plan.send_body) return plan.close_connection ? Outcome::Close : Outcome::KeepOpen;

        auto cut = body_cut(plan);
        std::uint64_t to_send = cut ? cut->at : plan.body_length;
        if (!send_body(plan, to_send)) return Outcome::Close;
        if (cut) {
            if (cut->outcome == Outcome::KeepOpen) {
                stall();
                return Outcome::Close;
            }
            return cut->outcome;
        }
        // Sent for an uncut body only, so a client can tell that a cut chunked body is incomplete.
        if (plan.chunked && !send("0\r\n\r\n")) return Outcome::Close;
        return plan.close_connection ? Outcome::Close : Outcome::KeepOpen;
    }

    // A throttled body goes out in pieces of about 20 ms each: 100000 bytes per second gives
    // pieces of 2000. The clamp keeps a rate below 50 from giving empty pieces, which would never
    // finish.
    bool send_body(const ResponsePlan& plan, std::uint64_t length) {
        const std::uint64_t rate = plan.faults.bytes_per_second;
        std::size_t piece_size = kSendChunk;
        if (rate > 0)
            piece_size =
                static_cast<std::size_t>(std::clamp<std::uint64_t>(rate / 50, 1, kSendChunk));
        std::vector<char> piece(piece_size);
        const auto start = std::chrono::steady_clock::now();

        for (std::uint64_t sent = 0; sent < length;) {
            if (rate > 0) {
                // Due times count from the start, not from the last piece, so delays do not add
                // up: at 1000 bytes per second, the piece after the first 500 bytes is due at 0.5
                // s.
                auto due =
                    start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(static_cast<double>(sent) / rate));
                auto now = std::chrono::steady_clock::now();
                if (due > now && services_.lifetime.sleep_for(due - now)) return false;
            }
            std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - sent));
            plan.body.read(plan.body_offset + sent, std::span(piece.data(), count));
            std::string_view bytes(piece.data(), count);
            if (plan.chunked) {
                char size_line[32];
                auto [end, error] =
                    std::to_chars(size_line, size_line + sizeof size_line, count, 16);
                // The size is in hex, so 2000 bytes are announced as "7d0". It is never 0 here,
                // which would end the body early.
                std::string framed(size_line, end);
                framed += "\r\n";
                framed.append(bytes);
                framed += "\r\n";
                if (!send(framed)) return false;
            } else if (!send(bytes)) {
                return false;
            }
            sent += count;
        }
        return true;
    }

    asio::ip::tcp::socket socket_;
    std::uint64_t id_;
    ConnectionServices services_;
    // Received bytes not yet consumed; between requests it begins where the next head begins.
    std::string buffer_;
};

}  // namespace

// Blocks until the connection ends, and the destructor then closes the socket. The services are
// held by reference and must outlive the call.
void serve_http1_connection(asio::ip::tcp::socket socket, std::uint64_t connection_id,
                            ConnectionServices services) {
    Connection connection(std::move(socket), connection_id, services);
    connection.run();
}

}  // namespace quorin::test
