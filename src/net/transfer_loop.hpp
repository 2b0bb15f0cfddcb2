#pragma once
// One libcurl multi handle driven by the calling thread: its connection pool outlives the
// transfers on it, and the thread decides between slices whether to go on. The watch carries
// the limits no libcurl option measures on a clock the tests drive: the deadline of a whole
// exchange, the stall limit (no byte for so long), and a stop asked for from elsewhere.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "net/curl_handles.hpp"
#include "util/clock.hpp"
#include "util/result.hpp"

namespace quorin::net {

struct TransferWatch {
    util::Clock* clock = nullptr;  // null: the real steady clock
    std::optional<util::Clock::time_point> deadline;
    // No byte of head or body for this long fails the transfer; the count starts anew with each
    // drive, since time the caller spends between drives is no fault of the server's.
    std::optional<std::chrono::milliseconds> stall_limit;
    // What counts as the server moving on, for the stall limit: a number that grows when it
    // does (Exchange::progress_mark). Null: every byte of head or body.
    std::function<std::uint64_t()> activity;
    std::function<bool()> stop_requested;
};

enum class LoopEnd {
    Ready,           // the caller's condition holds; the transfer goes on
    Finished,        // libcurl ended the transfer, with `code`
    DeadlinePassed,  // the watch's deadline came first
    Stalled,         // the stall limit passed without a byte
    Stopped,         // stop_requested said so
    LoopFailed,      // the multi handle itself failed; `message` says why
};

struct LoopResult {
    LoopEnd end = LoopEnd::Finished;
    CURLcode code = CURLE_OK;
    std::string message;
    std::chrono::milliseconds quiet{0};  // for Stalled: how long nothing arrived
};

class TransferLoop {
  public:
    // `max_idle_connections`: the pool's size; 0 leaves libcurl's default.
    static Result<TransferLoop> create(long max_idle_connections = 0);

    TransferLoop(TransferLoop&&) noexcept = default;
    TransferLoop& operator=(TransferLoop&&) noexcept = default;

    Result<void> add(CURL* easy);
    // Takes a transfer off the loop, whether it ended or not; its connection stays pooled
    // when it ended cleanly.
    void remove(CURL* easy);

    // Ends the current wait of drive() early, so that `ready` is asked at once. Safe from any
    // thread, while drive() runs or not.
    void wake();

    // Drives every transfer on the loop until `easy`'s ends, `ready` holds, or the watch ends
    // the wait. A transfer the watch ended is still on the loop: remove it.
    LoopResult drive(CURL* easy, const TransferWatch& watch,
                     const std::function<bool()>& ready = {});

  private:
    explicit TransferLoop(MultiHandle multi) : multi_(std::move(multi)) {}
    void collect_finished();

    MultiHandle multi_;
    std::map<CURL*, CURLcode> finished_;
};

}  // namespace quorin::net
