#pragma once
// URL patterns of the capability scopes: "scheme://host:port/path" with glob parts, or
// "scheme:rest" for addresses without an authority ("mailto:*").
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorin::shell {

// The scheme compares without regard to case; host, port and path by glob. A part the
// pattern leaves out (no port, no path) admits anything; a pattern port "*" admits any
// port, explicit or not.
bool url_matches(std::string_view pattern, std::string_view url);

// Whether `url` is admitted by scope entries of the form {"url": pattern}: one allow entry
// matches and no deny entry does.
bool url_in_scope(const std::vector<nlohmann::json>& allow, const std::vector<nlohmann::json>& deny,
                  std::string_view url);

}  // namespace quorin::shell
