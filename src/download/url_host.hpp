#pragma once
// The one look the worker takes at a URL's structure before sending it unchanged.
#include <optional>
#include <string>

#include "util/result.hpp"

namespace quorin::download {

// The host of an absolute URL (absent when it has none), or the parser's error text.
Result<std::optional<std::string>> url_host(const std::string& url);

}  // namespace quorin::download
