#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for the tests, scriptable per path (see http_route.hpp).
//
//   TestServer server;                                   // ephemeral port, serving at once
//   server.route("/app.json", Route::text("[]", "application/json"));
//   Route big = Route::generated(1ull << 30, /*seed=*/7); // 1 GiB of pattern, no memory
//   big.faults.reset_after = 4096;
//   server.route("/big.bin", big);
//   fetch(server.url("/big.bin")); ... server.log().for_path("/big.bin") ...
//
// One thread per connection; stop() (or the destructor) ends every connection, stalled ones too.
// The routing and the request log are transport-neutral (route_table.hpp). Another transport
// (TLS, HTTP/2) plugs in as the ConnectionHandler: it gets each accepted socket with the shared
// RouteTable, RequestLog and ServerLifetime, reads requests its way and carries out each
// ResponsePlan as route_table.hpp describes; serve_http1_connection is the model.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "support/http1_connection.hpp"
#include "support/http_route.hpp"
#include "support/request_log.hpp"
#include "support/route_table.hpp"
#include "support/server_lifetime.hpp"

namespace quorin::test {

// Serves one accepted connection until it ends or the server stops; runs on its own thread.
using ConnectionHandler = std::function<void(
    asio::ip::tcp::socket socket, std::uint64_t connection_id, ConnectionServices services)>;

enum class RedirectForm { AbsolutePath, AbsoluteUrl };

class TestServer {
  public:
    // Listens on 127.0.0.1:`port` (0: an ephemeral port) and starts serving.
    explicit TestServer(std::uint16_t port = 0, ConnectionHandler serve = serve_http1_connection);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string origin() const;                    // "http://127.0.0.1:PORT"
    std::string url(std::string_view path) const;  // origin() + path

    void route(std::string path, Route route) { routes_.set(std::move(path), std::move(route)); }
    void route(std::string path, RouteHandler handler) {
        routes_.set(std::move(path), std::move(handler));
    }

    // Scripts `hops` redirects: `path` → `path`/1 → … → `path`/(hops-1) → `final_path`, each a
    // `status` answer whose Location takes `form`. Returns the URL of `path`.
    std::string redirect_chain(const std::string& path, int hops, const std::string& final_path,
                               RedirectForm form = RedirectForm::AbsolutePath, int status = 302);

    RouteTable& routes() { return routes_; }
    RequestLog& log() { return log_; }
    const RequestLog& log() const { return log_; }
    std::uint64_t connections_accepted() const;
    // Waits until at most `count` connections are still being served (a stalled one ends when
    // its client goes away); false if `limit` passed first. A guard against a hung test, not a
    // timing measure.
    bool wait_for_open_connections(std::size_t count, std::chrono::milliseconds limit) const;

    // Stops accepting, ends every connection and joins their threads. Idempotent.
    void stop();

  private:
    void accept_loop();
    void reap_finished_connections();

    struct ConnectionThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    ConnectionHandler serve_;
    RouteTable routes_;
    RequestLog log_;
    ServerLifetime lifetime_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread acceptor_thread_;
    mutable std::mutex connections_mutex_;
    std::list<ConnectionThread> connections_;
    std::uint64_t accepted_ = 0;
    std::once_flag stopped_;
};

}  // namespace quorin::test
