#pragma once
// One connection of a multi-thread download: claims Pending ranges from the shared list one
// after another, fetches each with ranged GETs (retrying with growing waits) and writes it
// at its offset in the file.
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "multi_thread_downloader/chunk_plan.hpp"
#include "multi_thread_downloader/download_target.hpp"
#include "multi_thread_downloader/downloader.hpp"
#include "util/log_line.hpp"
#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

struct ChunkWorkerInput {
    std::string url;
    std::shared_ptr<DownloadTarget> file;  // the file the job made, written in place
    std::shared_ptr<ChunkList> chunks;
    MultiThreadDownloader downloader;
    std::uint64_t total_size = 0;  // the file's size, which every reply must agree with
    ControlReceiver control;       // subscribed when the worker was started
    util::LogSink log;
    // Requested when the job gives the round up (a thread of it could not be started): the
    // worker stops as on a Pause.
    std::stop_token abandoned;
};

enum class WorkerEnd {
    NothingLeft,  // no Pending range was left to claim
    Stopped,      // a Pause or Cancel stopped the range in hand, which went back unfinished
};

// Fails with "分块 {} 下载失败，已重试 {} 次" when a range failed for good; that range is
// then Failed in the list and the worker claims no other.
Result<WorkerEnd> chunk_worker(ChunkWorkerInput input);

}  // namespace quorin::multi_thread_downloader
