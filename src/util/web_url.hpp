#pragma once
// URLs parsed and written back the way the WHATWG URL Standard does, for the cases HTTP clients
// meet: special schemes (http, https, ws, wss, ftp, file) with their authority, IPv4/IPv6 and
// international hosts, dot segments and percent-encoding; other schemes are kept as written.
// `href` is the address "as parsed", e.g. "HTTP://Example.COM:80" → "http://example.com/".
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::util {

struct WebUrl {
    std::string scheme;                // lower case, without ':'
    std::string userinfo;              // "user:pass" as written (percent-encoded), or empty
    std::string host;                  // serialized host; empty for URLs without one
    std::optional<int> port;           // none for the scheme's default port or none given
    std::string path;                  // "/..." for special schemes; the opaque rest for the others
    std::optional<std::string> query;  // without '?'
    std::optional<std::string> fragment;  // without '#'
    bool special = false;

    std::string href() const;
    // The address to send: href() without its fragment.
    std::string href_without_fragment() const;
};

// Parses `input`, relative to `base` when one is given. Fails on what the standard rejects
// (no scheme and no base, a bad host or port).
Result<WebUrl> parse_web_url(std::string_view input, const WebUrl* base = nullptr);

}  // namespace quorin::util
