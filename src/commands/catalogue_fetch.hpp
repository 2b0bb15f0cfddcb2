#pragma once
// The catalogue fetch: one GET of a catalogue document, answered as text. The text is handed back
// unchanged (decoded to UTF-8); the page parses it and retries failed calls itself.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "util/clock.hpp"
#include "util/result.hpp"

namespace quorin::commands {

// The limit on the whole exchange: connecting, redirects, the head and the whole body.
inline constexpr std::chrono::milliseconds kCatalogueFetchTimeLimit{15'000};
// The most a catalogue document may hold; a larger body is refused rather than filling memory.
inline constexpr std::uint64_t kCatalogueBodyLimit = 64ull << 20;

struct CatalogueFetchOptions {
    std::chrono::milliseconds time_limit = kCatalogueFetchTimeLimit;
    // The clock the time limit runs on.
    std::shared_ptr<util::Clock> clock = util::steady_clock();
    std::uint64_t body_limit = kCatalogueBodyLimit;
};

// Runs the whole fetch on the calling thread.
Result<std::string> fetch_remote_json(const std::string& url);
Result<std::string> fetch_remote_json(const std::string& url, const CatalogueFetchOptions& options);

// Runs the fetch on a thread of its own and hands `done` the result there, so that the caller
// (a command-pool thread) does not wait for the network.
using CatalogueFetchDone = std::function<void(Result<std::string>)>;
void start_fetch_remote_json(std::string url, CatalogueFetchOptions options,
                             CatalogueFetchDone done);

}  // namespace quorin::commands
