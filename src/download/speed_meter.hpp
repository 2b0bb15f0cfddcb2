#pragma once
// The progress rule of a transfer: when to publish, and the speed text as the mean of the last
// five samples.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace quorin::download {

inline constexpr std::uint64_t kProgressBytes = 128 * 1024;
inline constexpr std::chrono::milliseconds kProgressInterval{50};
inline constexpr std::size_t kSpeedWindow = 5;

// "{value:.1} {unit}" in steps of 1024 from B/s up to GB/s.
std::string speed_text(std::uint64_t bytes_per_second);

class SpeedMeter {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Starts measuring at `start` with `bytes` already on disk.
    void restart(TimePoint start, std::uint64_t bytes);

    // After a written chunk: the speed text when an update is due (at least kProgressBytes
    // new or kProgressInterval passed), else nothing.
    std::optional<std::string> update(TimePoint now, std::uint64_t bytes);

  private:
    TimePoint last_time_{};
    std::uint64_t last_bytes_ = 0;
    std::deque<std::uint64_t> samples_;
};

}  // namespace quorin::download
