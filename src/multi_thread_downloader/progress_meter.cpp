#include "multi_thread_downloader/progress_meter.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "util/speed_text.hpp"

namespace quorin::multi_thread_downloader {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Truncates toward zero; a quotient too large for 64 bits gives the largest value.
std::uint64_t saturating_u64(double value) {
    if (!(value > 0)) return 0;
    if (value >= 18446744073709551616.0) return kMax;  // 2^64
    return static_cast<std::uint64_t>(value);
}

}  // namespace

std::string eta_text(std::uint64_t secs) {
    const std::uint64_t h = secs / 3600, m = (secs % 3600) / 60, s = secs % 60;
    if (secs >= 3600)
        return std::to_string(h) + "h " + std::to_string(m) + "m " + std::to_string(s) + "s";
    if (secs >= 60) return std::to_string(m) + "m " + std::to_string(s) + "s";
    return std::to_string(s) + "s";
}

std::string progress_json(const MultiThreadProgress& p) {
    nlohmann::ordered_json json;
    json["task_id"] = p.task_id;
    json["total_size"] = p.total_size;
    json["downloaded_size"] = p.downloaded_size;
    json["progress"] = p.progress;
    json["speed"] = p.speed;
    json["active_connections"] = p.active_connections;
    json["eta"] = p.eta ? nlohmann::ordered_json(*p.eta) : nlohmann::ordered_json(nullptr);
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ProgressMeter::ProgressMeter(std::string task_id, std::uint64_t total_size,
                             std::chrono::steady_clock::time_point started)
    : task_id_(std::move(task_id)), total_size_(total_size), last_instant_(started) {}

std::uint64_t ProgressMeter::mean_speed() const {
    if (speed_samples_.empty()) return 0;
    // The sum of ten 64-bit samples can pass 2^64; a 128-bit sum cannot.
    unsigned __int128 sum = 0;
    for (std::uint64_t sample : speed_samples_) sum += sample;
    return static_cast<std::uint64_t>(sum / speed_samples_.size());
}

MultiThreadProgress ProgressMeter::cycle(const ChunkTally& tally,
                                         std::chrono::steady_clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_instant_).count();
    if (elapsed > 0) {
        const std::uint64_t grown =
            tally.downloaded > last_downloaded_ ? tally.downloaded - last_downloaded_ : 0;
        speed_samples_.push_back(saturating_u64(static_cast<double>(grown) / elapsed));
        if (speed_samples_.size() > kWindow) speed_samples_.pop_front();
    }
    const std::uint64_t mean = mean_speed();

    MultiThreadProgress progress{
        .task_id = task_id_,
        .total_size = total_size_,
        .downloaded_size = tally.downloaded,
        .progress = static_cast<double>(tally.downloaded) / static_cast<double>(total_size_) * 100,
        .speed = util::speed_text(static_cast<double>(mean)),
        .active_connections = tally.active,
        .eta = std::nullopt,
    };
    if (mean > 0) {
        const std::uint64_t left =
            total_size_ > tally.downloaded ? total_size_ - tally.downloaded : 0;
        progress.eta = eta_text(left / mean);
    }
    last_instant_ = now;
    last_downloaded_ = tally.downloaded;
    return progress;
}

void ProgressMeter::resume(std::chrono::steady_clock::time_point now, std::uint64_t downloaded) {
    last_instant_ = now;
    last_downloaded_ = downloaded;
}

}  // namespace quorin::multi_thread_downloader
