#pragma once
// An HTTP/2 front for a TestServer: Debian's nghttpx, started for the test, terminating h2
// over TLS (a certificate from a test certificate authority made at start, kept in a temporary
// folder) and h2c without TLS, and forwarding every request to the server over HTTP/1.1. The
// server's routes, faults and request log apply unchanged.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorin::test {

class H2Front {
  public:
    explicit H2Front(std::uint16_t backend_port);
    ~H2Front();
    H2Front(const H2Front&) = delete;
    H2Front& operator=(const H2Front&) = delete;

    // Empty when the front is serving; otherwise what went wrong.
    const std::string& error() const { return error_; }

    std::string tls_url(const std::string& path) const;  // https://localhost:PORT/path
    std::string h2c_url(const std::string& path) const;  // http://127.0.0.1:PORT/path
    std::string h2c_origin() const;                      // 127.0.0.1:PORT
    // The certificate of the test authority, for the client's trust.
    std::string ca_file() const { return (folder_ / "ca.pem").string(); }

  private:
    bool make_certificates();
    bool start(std::uint16_t backend_port);

    std::filesystem::path folder_;
    std::uint16_t tls_port_ = 0;
    std::uint16_t h2c_port_ = 0;
    pid_t child_ = -1;
    std::string error_;
};

}  // namespace quorin::test
