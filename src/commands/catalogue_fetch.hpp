#pragma once
// The catalogue fetch: one GET of a catalogue document, answered as text. The text is handed back
// unchanged (decoded to UTF-8); the page parses it and retries failed calls itself.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "util/clock.hpp"
#include "util/result.hpp"

namespace quorin::commands {

// The limit on the whole exchange: connecting, redirects, the head and the whole body.
inline constexpr std::chrono::milliseconds kCatalogueFetchTimeLimit{15'000};
// The most a catalogue document may hold; a larger body is refused while it arrives, before it is
// decoded or written into the answer. The page takes no catalogue past 10 MiB of text (UTF-8);
// the limit sits a little above for text that shrinks when decoded (a byte-order mark goes, and
// UTF-16 halves ASCII), so every UTF-8, GBK or single-byte catalogue the page can use, and
// UTF-16 of up to 6 M characters, gets through. It also bounds the answer: a control byte is
// six bytes of JSON, so the worst body this admits is a 72 MiB answer.
inline constexpr std::uint64_t kCatalogueBodyLimit = 12ull << 20;

struct CatalogueFetchOptions {
    std::chrono::milliseconds time_limit = kCatalogueFetchTimeLimit;
    // The clock the time limit runs on.
    std::shared_ptr<util::Clock> clock = util::steady_clock();
    std::uint64_t body_limit = kCatalogueBodyLimit;
};

// A 2xx response's body as it came, with the type its server gave it.
struct FetchedBody {
    std::string bytes;
    std::optional<std::string> content_type;
};

// Runs the whole fetch on the calling thread: the body undecoded, for a caller that reads bytes.
Result<FetchedBody> fetch_remote_body(const std::string& url, const CatalogueFetchOptions& options);

// Runs the whole fetch on the calling thread.
Result<std::string> fetch_remote_json(const std::string& url);
Result<std::string> fetch_remote_json(const std::string& url, const CatalogueFetchOptions& options);

// Runs the fetch on a thread of its own and hands `done` the result there, so that the caller
// (a command-pool thread) does not wait for the network.
using CatalogueFetchDone = std::function<void(Result<std::string>)>;
void start_fetch_remote_json(std::string url, CatalogueFetchOptions options,
                             CatalogueFetchDone done);

}  // namespace quorin::commands
