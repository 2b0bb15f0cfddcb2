#include "download/speed_meter.hpp"

#include <cstdio>
#include <numeric>

namespace quorin::download {

std::string speed_text(std::uint64_t bytes_per_second) {
    static constexpr const char* kUnits[] = {"KB/s", "MB/s", "GB/s"};
    char text[64];
    if (bytes_per_second < 1024) {
        std::snprintf(text, sizeof text, "%.1f B/s", static_cast<double>(bytes_per_second));
        return text;
    }
    double value = static_cast<double>(bytes_per_second) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

void SpeedMeter::restart(TimePoint start, std::uint64_t bytes) {
    last_time_ = start;
    last_bytes_ = bytes;
    samples_.clear();
}

std::optional<std::string> SpeedMeter::update(TimePoint now, std::uint64_t bytes) {
    auto elapsed = now - last_time_;
    std::uint64_t fresh = bytes >= last_bytes_ ? bytes - last_bytes_ : 0;
    if (fresh < kProgressBytes && elapsed < kProgressInterval) return std::nullopt;
    double seconds = std::chrono::duration<double>(elapsed).count();
    std::uint64_t sample =
        seconds > 0.0 ? static_cast<std::uint64_t>(static_cast<double>(fresh) / seconds) : 0;
    samples_.push_back(sample);
    if (samples_.size() > kSpeedWindow) samples_.pop_front();
    std::uint64_t mean =
        std::accumulate(samples_.begin(), samples_.end(), std::uint64_t{0}) / samples_.size();
    last_time_ = now;
    last_bytes_ = bytes;
    return speed_text(mean);
}

}  // namespace quorin::download
