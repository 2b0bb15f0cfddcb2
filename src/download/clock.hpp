#pragma once
// Time as the engine sees it: wall-clock milliseconds for ids and creation times, a monotonic
// clock for progress, and the waits between attempts. Tests put a clock of their own in its
// place so that waits of seconds take no time and can be checked.
#include <chrono>
#include <cstdint>
#include <memory>

namespace quorin::download {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch (UTC).
    virtual std::uint64_t unix_millis() = 0;
    // Monotonic time for measuring progress intervals.
    virtual std::chrono::steady_clock::time_point now() = 0;
    // Blocks the calling transfer thread for `duration`. Never called with a registry lock held.
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

// The real clocks and a real sleep.
std::shared_ptr<Clock> system_clock();

}  // namespace quorin::download
