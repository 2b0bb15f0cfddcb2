#pragma once
// Time as the core sees it: a monotonic clock that timed waits run on, and wall-clock
// milliseconds for ids and creation times, so tests can drive time instead of sleeping.
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>

namespace quorin::util {

class Clock {
  public:
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // The current time; never goes back.
    virtual time_point now() = 0;

    // Milliseconds since the Unix epoch (UTC); may go back when the system clock is set.
    virtual std::uint64_t unix_millis() = 0;

    // Blocks the calling thread for `span`, or until `stop` is requested. Returns false when
    // the wait ended early because of `stop`.
    virtual bool sleep_for(duration span, std::stop_token stop = {}) = 0;
};

// The real steady and system clocks; one instance shared by the whole process.
std::shared_ptr<Clock> steady_clock();

}  // namespace quorin::util
