#pragma once
// The catalogue fetch: one GET of a catalogue document, answered as text. The text is handed back
// unchanged (decoded to UTF-8); the page parses it and retries failed calls itself.
#include <chrono>
#include <string>

#include "util/result.hpp"

namespace quorin::commands {

// The limit on the whole exchange: connecting, redirects, the head and the whole body.
inline constexpr std::chrono::milliseconds kCatalogueFetchTimeLimit{15'000};

struct CatalogueFetchOptions {
    std::chrono::milliseconds time_limit = kCatalogueFetchTimeLimit;
};

Result<std::string> fetch_remote_json(const std::string& url);
Result<std::string> fetch_remote_json(const std::string& url, const CatalogueFetchOptions& options);

}  // namespace quorin::commands
