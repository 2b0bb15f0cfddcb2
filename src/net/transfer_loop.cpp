/*
 * Runs libcurl transfers on the calling thread in slices and decides between slices whether to go
 * on. Each pass performs what is due, moves libcurl's completion messages into a map shared by the
 * transfers on the loop, then weighs the caller's condition, the transfer's result, a stop, the
 * deadline and the stall limit, in that order, before it sleeps. A handle is added before it is
 * driven and removed afterwards, whatever ended the drive.
 */
#include "net/transfer_loop.hpp"

#include <algorithm>

namespace quorin::net {

namespace {

using std::chrono::milliseconds;

// The longest one poll waits before the watch is asked again: short enough that a test clock
// moved forward or a stop is noticed at once, long enough to cost nothing while data flows.
constexpr milliseconds kSlice{100};

// Every byte of every head and body received so far; a change means the peer is alive.
std::uint64_t received(CURL* easy) {
    curl_off_t body = 0;
    long head = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &body);
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &head);
    return static_cast<std::uint64_t>(body) + static_cast<std::uint64_t>(head);
}

LoopResult ended(LoopEnd end) {
    LoopResult result;
    result.end = end;
    return result;
}

milliseconds whole_ms(util::Clock::duration span) {
    return std::chrono::duration_cast<milliseconds>(span);
}

}  // namespace

Result<TransferLoop> TransferLoop::create(long max_idle_connections) {
    MultiHandle multi = make_multi();
    if (!multi) return fail("curl_multi_init failed");
    if (max_idle_connections > 0)
        curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, max_idle_connections);
    return TransferLoop(std::move(multi));
}

Result<void> TransferLoop::add(CURL* easy) {
    // A handle used again may still have its last result here, which would make the next drive
    // report Finished at once.
    finished_.erase(easy);
    if (CURLMcode code = curl_multi_add_handle(multi_.get(), easy); code != CURLM_OK)
        return fail(curl_multi_strerror(code));
    return {};
}

void TransferLoop::remove(CURL* easy) {
    curl_multi_remove_handle(multi_.get(), easy);
    finished_.erase(easy);
}

void TransferLoop::wake() { curl_multi_wakeup(multi_.get()); }

void TransferLoop::collect_finished() {
    int left = 0;
    // libcurl hands out each message once, and it may concern another transfer than the one being
    // driven, so results are kept by handle until add or remove erases them.
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg == CURLMSG_DONE) finished_[message->easy_handle] = message->data.result;
    }
}

LoopResult TransferLoop::drive(CURL* easy, const TransferWatch& watch,
                               const std::function<bool()>& ready) {
    util::Clock& clock = watch.clock != nullptr ? *watch.clock : *util::steady_clock();
    auto finished = [&]() -> std::optional<LoopResult> {
        auto found = finished_.find(easy);
        if (found == finished_.end()) return std::nullopt;
        LoopResult result = ended(LoopEnd::Finished);
        result.code = found->second;
        return result;
    };
    auto activity = [&] { return watch.activity ? watch.activity() : received(easy); };
    std::uint64_t seen = activity();
    util::Clock::time_point last_activity = clock.now();
    for (;;) {
        if (ready && ready()) return ended(LoopEnd::Ready);
        // Asked before any work: an earlier drive for another transfer may have finished this one
        // already, and no new message would come for it.
        if (auto done = finished()) return *done;
        int running = 0;
        CURLMcode code = curl_multi_perform(multi_.get(), &running);
        collect_finished();
        if (code != CURLM_OK) {
            LoopResult result = ended(LoopEnd::LoopFailed);
            result.message = curl_multi_strerror(code);
            return result;
        }
        if (ready && ready()) return ended(LoopEnd::Ready);
        if (auto done = finished()) return *done;

        // The limits come after the result, so a transfer that ended in this pass is reported as
        // Finished even when its deadline has passed too.
        if (watch.stop_requested && watch.stop_requested()) return ended(LoopEnd::Stopped);
        const util::Clock::time_point now = clock.now();
        if (watch.deadline && now >= *watch.deadline) return ended(LoopEnd::DeadlinePassed);
        if (std::uint64_t total = activity(); total != seen) {
            seen = total;
            last_activity = now;
        }
        milliseconds wait = kSlice;
        if (watch.stall_limit) {
            const milliseconds quiet = whole_ms(now - last_activity);
            if (quiet >= *watch.stall_limit) {
                LoopResult result = ended(LoopEnd::Stalled);
                result.quiet = quiet;
                return result;
            }
            // The extra millisecond makes up for whole_ms rounding down, so a full wait ends past
            // the limit and the last fraction is not spent on zero waits. With a limit of 60,000
            // ms and 59,950 ms quiet, the wait is 51 ms.
            wait = std::min(wait, *watch.stall_limit - quiet + milliseconds(1));
        }
        if (watch.deadline)
            wait = std::min(wait, whole_ms(*watch.deadline - now) + milliseconds(1));
        curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
}

}  // namespace quorin::net
