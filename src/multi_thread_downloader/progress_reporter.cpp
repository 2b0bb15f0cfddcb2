#include "multi_thread_downloader/progress_reporter.hpp"

#include <chrono>

#include "multi_thread_downloader/progress_meter.hpp"

namespace quorin::multi_thread_downloader {

namespace {

ChunkTally tally(ChunkList& list) {
    ChunkTally result;
    std::lock_guard lock(list.mutex);
    for (const ChunkInfo& chunk : list.chunks) {
        result.downloaded += chunk.downloaded;
        if (chunk.status == ChunkStatus::Downloading) ++result.active;
        if (chunk.status != ChunkStatus::Completed) result.all_completed = false;
    }
    return result;
}

}  // namespace

void progress_reporter(const shell::AppHandle& app, const std::string& task_id,
                       std::shared_ptr<ChunkList> chunks, std::uint64_t total_size,
                       util::Clock& clock, std::stop_token stop) {
    using namespace std::chrono_literals;
    ProgressMeter meter(task_id, total_size, clock.now());
    while (clock.sleep_for(500ms, stop)) {
        const ChunkTally found = tally(*chunks);
        const MultiThreadProgress progress = meter.cycle(found, clock.now());
        (void)app.emit(kProgressEvent, progress_json(progress));  // a lost event changes nothing
        if (found.all_completed) return;
    }
}

}  // namespace quorin::multi_thread_downloader
