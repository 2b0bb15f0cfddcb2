#pragma once
// The task that reports a multi-thread download's progress every 500 ms.
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "download/engine_host.hpp"
#include "multi_thread_downloader/chunk_plan.hpp"
#include "multi_thread_downloader/progress_meter.hpp"
#include "util/clock.hpp"

namespace quorin::multi_thread_downloader {

inline constexpr const char* kProgressEvent = "multi_thread_download_progress";

// Waits 500 ms, reads the list, emits "multi_thread_download_progress" built by `meter`; again
// until a cycle finds every chunk Completed (that cycle still emits) or `stop` is requested,
// which ends it at its wait without a further event. One meter serves every reporter of a
// download, so a reporter started after a pause goes on counting where the last one stopped.
void progress_reporter(download::EventSink& events, ProgressMeter& meter,
                       std::shared_ptr<ChunkList> chunks, util::Clock& clock, std::stop_token stop);

// What one pass over the list finds.
ChunkTally tally(ChunkList& list);

}  // namespace quorin::multi_thread_downloader
