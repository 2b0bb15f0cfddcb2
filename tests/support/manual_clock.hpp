#pragma once
// A clock the test drives: time stands still until advance(), and a sleeper wakes when time
// has passed its deadline (or its stop is requested). Sleeps of at least `pass_at_once` (when
// given) end at once and move time on by their span, so retry waits cost nothing while short
// cycles (a reporter's 500 ms) still wait for the test. Wall-clock time stands still too, at
// a fixed moment until set_millis().
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

#include "util/clock.hpp"

namespace quorin::test {

class ManualClock final : public util::Clock {
  public:
    explicit ManualClock(std::optional<duration> pass_at_once = std::nullopt)
        : pass_at_once_(pass_at_once) {}

    time_point now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    std::uint64_t unix_millis() override {
        std::lock_guard lock(mutex_);
        return millis_;
    }
    void set_millis(std::uint64_t millis) {
        std::lock_guard lock(mutex_);
        millis_ = millis;
    }

    bool sleep_for(duration span, std::stop_token stop) override {
        std::unique_lock lock(mutex_);
        if (pass_at_once_ && span >= *pass_at_once_) {
            now_ += span;
            slept_.push_back(span);
            changed_.notify_all();
            return !stop.stop_requested();
        }
        const time_point deadline = now_ + span;
        ++sleepers_;
        changed_.notify_all();
        changed_.wait(lock, stop, [&] { return now_ >= deadline; });
        --sleepers_;
        changed_.notify_all();
        if (stop.stop_requested()) return false;
        slept_.push_back(span);
        return true;
    }

    void advance(duration span) {
        std::lock_guard lock(mutex_);
        now_ += span;
        changed_.notify_all();
    }

    // Waits until at least `count` threads sleep on this clock; false if `limit` (a guard
    // against a hung test, not a timing measure) passed first.
    bool wait_for_sleepers(std::size_t count,
                           std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return sleepers_ >= count; });
    }

    // Waits until no thread sleeps on this clock; false if `limit` passed first.
    bool wait_for_no_sleepers(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return sleepers_ == 0; });
    }

    // The spans (of at least `at_least`) of the sleeps that ran to their end, in the order
    // they ended.
    std::vector<duration> completed_sleeps(duration at_least = duration::zero()) const {
        std::lock_guard lock(mutex_);
        std::vector<duration> spans;
        std::ranges::copy_if(slept_, std::back_inserter(spans),
                             [&](duration d) { return d >= at_least; });
        return spans;
    }

  private:
    const std::optional<duration> pass_at_once_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    time_point now_{};
    std::uint64_t millis_ = 1'700'000'000'000;
    std::size_t sleepers_ = 0;
    std::vector<duration> slept_;
};

}  // namespace quorin::test
