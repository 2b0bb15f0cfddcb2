#pragma once
// The task that reports a multi-thread download's progress every 500 ms.
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "multi_thread_downloader/chunk_plan.hpp"
#include "shell/app_handle.hpp"
#include "util/clock.hpp"

namespace quorin::multi_thread_downloader {

inline constexpr const char* kProgressEvent = "multi_thread_download_progress";

// Waits 500 ms, reads the list, emits "multi_thread_download_progress"; again until a cycle
// finds every chunk Completed (that cycle still emits) or `stop` is requested, which ends it
// at its wait without a further event.
void progress_reporter(const shell::AppHandle& app, const std::string& task_id,
                       std::shared_ptr<ChunkList> chunks, std::uint64_t total_size,
                       util::Clock& clock, std::stop_token stop);

}  // namespace quorin::multi_thread_downloader
