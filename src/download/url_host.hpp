#pragma once
// The one look the worker takes at a URL's structure before sending it; the transport sends
// the address as the same parser writes it back.
#include <optional>
#include <string>

#include "util/result.hpp"

namespace quorin::download {

// The host of an absolute URL as a browser parses it (absent when it has none), or the
// parser's error text.
Result<std::optional<std::string>> url_host(const std::string& url);

}  // namespace quorin::download
