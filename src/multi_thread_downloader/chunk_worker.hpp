#pragma once
// One connection of a multi-thread download: claims Pending ranges from the shared list one
// after another, fetches each with ranged GETs (retrying with growing waits; a short span of
// the range is followed at once by a GET of its rest) and writes it at its offset in the file.
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "multi_thread_downloader/chunk_plan.hpp"
#include "multi_thread_downloader/download_target.hpp"
#include "multi_thread_downloader/downloader.hpp"
#include "net/validators.hpp"
#include "util/log_line.hpp"
#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

struct ChunkWorkerInput {
    std::string url;
    std::shared_ptr<DownloadTarget> file;  // the file the job made, written in place
    std::shared_ptr<ChunkList> chunks;
    MultiThreadDownloader downloader;
    std::uint64_t total_size = 0;  // the file's size, which every reply must agree with
    // The validators of the file the download began with (its probe's): every range asks for
    // that version (If-Range) and takes no reply of another.
    net::Validators version;
    ControlReceiver control;  // subscribed when the worker was started
    util::LogSink log;
    // Requested when the round is given up: by the job, when a thread of it could not be
    // started, or by a worker whose range came from another version of the file. The workers
    // then stop as on a Pause.
    std::stop_source abandon;
};

// The error of a range whose reply came from another version of the file than the one the
// download began with; it fails the whole download at once, for no retry can mend it.
inline constexpr const char* kFileChanged = "下载期间服务器上的文件已改变";

enum class WorkerEnd {
    NothingLeft,  // no Pending range was left to claim
    Stopped,      // a Pause or Cancel stopped the range in hand, which went back unfinished
};

// Fails with "分块 {} 下载失败，已重试 {} 次" when a range failed for good, or with kFileChanged;
// that range is then Failed in the list and the worker claims no other.
Result<WorkerEnd> chunk_worker(ChunkWorkerInput input);

}  // namespace quorin::multi_thread_downloader
