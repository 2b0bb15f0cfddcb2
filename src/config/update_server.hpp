#pragma once
// The update server that serves the default catalogue at "/store/app.json": a compiled-in
// address, overridable for tests and demos by the environment variable QUORIN_UPDATE_SERVER.
// The core reads it once at start and places it on the page before the page's scripts run.
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::config {

// A release build names the real update host here; the default stays on this machine, so a
// program started without the variable never reaches out to a host nobody chose.
inline constexpr std::string_view kDefaultUpdateServer = "http://127.0.0.1:8080";
inline constexpr const char* kUpdateServerVariable = "QUORIN_UPDATE_SERVER";

// The origin "http://host[:port]" that `text` names, scheme and host in lower case and without
// a trailing "/"; the error text when `text` is anything else (another scheme, a path, a query,
// user information, blanks, a port outside 1..65535).
Result<std::string> parse_update_server(std::string_view text);

struct UpdateServerChoice {
    std::string origin;
    // The line to report on stderr when the variable was set but unusable.
    std::optional<std::string> warning;
};

// The variable's value (null when unset) or, when it is unset, empty or invalid, the default.
UpdateServerChoice choose_update_server(const char* value);

// The page script that places `origin` as window.__QUORIN_UPDATE_SERVER__ (read-only).
std::string update_server_page_script(std::string_view origin);

}  // namespace quorin::config
