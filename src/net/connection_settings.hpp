#pragma once
// The settings every client of the core chooses from, and their one translation into libcurl
// options. Whatever a client does not choose is the same everywhere: http and https only (also
// for redirects, so a redirect never reaches a local file), certificates verified, no signals.
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include <curl/curl.h>

#include "util/result.hpp"

namespace quorin::net {

struct ProxySetting {
    enum class Mode {
        Environment,  // the standard proxy environment variables (libcurl's default)
        Direct,       // no proxy whatever the environment says
        Explicit,     // `url`, with optional basic credentials and hosts to reach directly
    };
    Mode mode = Mode::Environment;
    std::string url;
    std::optional<std::pair<std::string, std::string>> basic_auth;
    std::optional<std::string> no_proxy;
};

enum class HttpVersion {
    Default,           // libcurl's: HTTP/2 when TLS negotiates it, else HTTP/1.1
    H2PriorKnowledge,  // HTTP/2 from the first byte, plain http too
};

struct ConnectionSettings {
    std::optional<std::chrono::milliseconds> connect_timeout;  // none: libcurl's (300 s)
    long max_redirects = 0;  // redirects libcurl follows itself; 0: it hands them back
    ProxySetting proxy;
    std::string ca_file;     // extra trust anchors (test servers); empty: the system's roots
    std::string user_agent;  // empty: no User-Agent header
    struct KeepAlive {
        std::chrono::seconds idle;
        std::chrono::seconds interval;
    };
    std::optional<KeepAlive> keepalive;
    bool tcp_nodelay = true;
    std::optional<std::chrono::seconds> idle_connection_age;  // a pooled connection idle longer
                                                              // is closed
    std::optional<long> receive_buffer;                       // bytes per read
    HttpVersion http_version = HttpVersion::Default;
    bool forbid_reuse = false;  // the connection closes after the transfer
};

// Sets every option the settings describe on `easy`; fails with libcurl's text for the first
// option it refused.
Result<void> apply_settings(CURL* easy, const ConnectionSettings& settings);

}  // namespace quorin::net
