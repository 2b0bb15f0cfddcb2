#include "download/speed_meter.hpp"

#include <numeric>

#include "util/speed_text.hpp"  // the one speed text of both downloaders

namespace quorin::download {

std::string speed_text(std::uint64_t bytes_per_second) {
    return util::speed_text(static_cast<double>(bytes_per_second));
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
