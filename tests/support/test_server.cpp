/*
 * Runs a loopback TCP listener with one accept thread and one thread per connection, and builds
 * the URLs and redirect routes that tests ask it for. The constructor binds before it starts the
 * accept thread, which hands each socket to the handler with the shared route table, log and
 * lifetime. connections_mutex_ guards the thread list and the accept count, which are also read
 * from outside the accept thread. Stopping has a fixed order: raise the stop flag, wake and join
 * the accept thread, then join the connection threads.
 */
#include "support/test_server.hpp"

#include <algorithm>

#include <sys/socket.h>

#include <asio/ip/address_v4.hpp>

namespace quorin::test {

TestServer::TestServer(std::uint16_t port, ConnectionHandler serve)
    : serve_(std::move(serve)), acceptor_(io_) {
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    // Read back from the socket, because with port 0 the kernel picks the number that origin() and
    // url() need.
    port_ = acceptor_.local_endpoint().port();
    acceptor_thread_ = std::thread([this] { accept_loop(); });
}

TestServer::~TestServer() { stop(); }

std::string TestServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string TestServer::url(std::string_view path) const { return origin() + std::string(path); }

std::string TestServer::redirect_chain(const std::string& path, int hops,
                                       const std::string& final_path, RedirectForm form,
                                       int status) {
    auto hop_path = [&](int index) {
        return index == 0 ? path : path + "/" + std::to_string(index);
    };
    for (int index = 0; index < hops; ++index) {
        // With `path` /hop, 3 hops and /end, the targets of /hop, /hop/1 and /hop/2 are /hop/1,
        // /hop/2 and /end.
        std::string next = index + 1 < hops ? hop_path(index + 1) : final_path;
        if (form == RedirectForm::AbsoluteUrl) next = url(next);
        route(hop_path(index), Route::redirect(next, status));
    }
    return url(path);
}

std::uint64_t TestServer::connections_accepted() const {
    std::lock_guard lock(connections_mutex_);
    return accepted_;
}

void TestServer::accept_loop() {
    while (!lifetime_.stopping()) {
        asio::error_code error;
        asio::ip::tcp::socket socket(io_);
        acceptor_.accept(socket, error);
        // Tested before the error, since stop() makes accept() fail on purpose and that must not
        // lead to a retry.
        if (lifetime_.stopping()) return;
        if (error) {
            lifetime_.sleep_for(std::chrono::milliseconds(10));  // e.g. out of descriptors: retry
            continue;
        }

        std::lock_guard lock(connections_mutex_);
        reap_finished_connections();
        // Owned by both the thread and its list entry, so the flag outlives whichever goes first.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::uint64_t id = ++accepted_;
        connections_.push_back(ConnectionThread{
            std::thread([this, id, done, socket = std::move(socket)]() mutable {
                serve_(std::move(socket), id, ConnectionServices{routes_, log_, lifetime_});
                *done = true;
            }),
            done});
    }
}

bool TestServer::wait_for_open_connections(std::size_t count,
                                           std::chrono::milliseconds limit) const {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        {
            std::lock_guard lock(connections_mutex_);
            auto open = std::count_if(connections_.begin(), connections_.end(),
                                      [](const ConnectionThread& c) { return !*c.done; });
            if (static_cast<std::size_t>(open) <= count) return true;
        }
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TestServer::reap_finished_connections() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        // The flag is the thread's last act, so this join is brief although the mutex is held.
        if (*it->done) {
            it->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

void TestServer::stop() {
    std::call_once(stopped_, [this] {
        lifetime_.stop();
        // Wakes the blocked accept(): shutting down a listening socket makes it return at once.
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        // After this join nothing can add a connection, so the list taken below is complete.
        acceptor_thread_.join();
        std::list<ConnectionThread> remaining;
        {
            // The list is swapped out so that the joins run without the lock and a waiting
            // wait_for_open_connections() can go on.
            std::lock_guard lock(connections_mutex_);
            remaining.swap(connections_);
        }
        for (auto& connection : remaining) connection.thread.join();
        asio::error_code ignored;
        acceptor_.close(ignored);
    });
}

}  // namespace quorin::test
