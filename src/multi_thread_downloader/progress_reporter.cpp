#include "multi_thread_downloader/progress_reporter.hpp"

#include <chrono>

namespace quorin::multi_thread_downloader {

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

void progress_reporter(download::EventSink& events, ProgressMeter& meter,
                       std::shared_ptr<ChunkList> chunks, util::Clock& clock,
                       std::stop_token stop) {
    using namespace std::chrono_literals;
    while (clock.sleep_for(500ms, stop)) {
        const ChunkTally found = tally(*chunks);
        const MultiThreadProgress progress = meter.cycle(found, clock.now());
        (void)events.emit(kProgressEvent, progress_json(progress));  // a lost event changes nothing
        if (found.all_completed) return;
    }
}

}  // namespace quorin::multi_thread_downloader
