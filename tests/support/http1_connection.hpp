#pragma once
// The HTTP/1.1 transport of the test server: serves one accepted TCP connection until the client
// closes it, a response ends it, or the server stops. Runs on the connection's own thread.
#include <cstdint>

#include <asio/ip/tcp.hpp>

#include "support/request_log.hpp"
#include "support/route_table.hpp"
#include "support/server_lifetime.hpp"

namespace quorin::test {

struct ConnectionServices {
    RouteTable& routes;
    RequestLog& log;
    ServerLifetime& lifetime;
};

void serve_http1_connection(asio::ip::tcp::socket socket, std::uint64_t connection_id,
                            ConnectionServices services);

}  // namespace quorin::test
