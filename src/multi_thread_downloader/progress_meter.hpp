#pragma once
// The arithmetic of the progress reporter: speed samples, their mean, the remaining time and
// the event payload. Pure, so that each cycle can be checked on its own.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace quorin::multi_thread_downloader {

struct MultiThreadProgress {
    std::string task_id;
    std::uint64_t total_size = 0;
    std::uint64_t downloaded_size = 0;
    double progress = 0.0;
    std::string speed;
    std::uint64_t active_connections = 0;
    std::optional<std::string> eta;
};

// "1h 2m 5s", "2m 5s", "59s".
std::string eta_text(std::uint64_t secs);

// The compact JSON form, keys in declaration order.
std::string progress_json(const MultiThreadProgress& progress);

// What one pass over the chunk list found.
struct ChunkTally {
    std::uint64_t downloaded = 0;
    std::uint64_t active = 0;
    bool all_completed = true;
};

class ProgressMeter {
  public:
    static constexpr std::size_t kWindow = 10;

    ProgressMeter(std::string task_id, std::uint64_t total_size,
                  std::chrono::steady_clock::time_point started);

    // One cycle at `now`: adds a speed sample (when time has passed) and builds the payload.
    MultiThreadProgress cycle(const ChunkTally& tally, std::chrono::steady_clock::time_point now);

    // Counting goes on after a pause: the bytes `downloaded` so far and the time until `now`
    // belong to no sample, while the samples taken before the pause stay.
    void resume(std::chrono::steady_clock::time_point now, std::uint64_t downloaded);

  private:
    std::uint64_t mean_speed() const;

    std::string task_id_;
    std::uint64_t total_size_;
    std::chrono::steady_clock::time_point last_instant_;
    std::uint64_t last_downloaded_ = 0;
    std::deque<std::uint64_t> speed_samples_;
};

}  // namespace quorin::multi_thread_downloader
