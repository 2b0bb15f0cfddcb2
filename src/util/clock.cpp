#include "util/clock.hpp"

#include <condition_variable>
#include <mutex>

namespace quorin::util {

namespace {

class SteadyClock final : public Clock {
  public:
    time_point now() override { return std::chrono::steady_clock::now(); }

    std::uint64_t unix_millis() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    }

    bool sleep_for(duration span, std::stop_token stop) override {
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        // Nothing but a stop request ends the wait early.
        woken.wait_for(lock, stop, span, [] { return false; });
        return !stop.stop_requested();
    }
};

}  // namespace

std::shared_ptr<Clock> steady_clock() {
    static const std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}

}  // namespace quorin::util
