#pragma once
// Bodies of the multi-thread download commands.
#include <cstdint>
#include <string>

#include "download/engine_host.hpp"
#include "multi_thread_downloader/downloader.hpp"
#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

// Fails with "多线程下载任务已在运行: {}" while a download under the id still has its
// entry (until it ends or is cancelled), whose controls a second start would take over.
Result<void> start_multi_thread_download(const download::EngineHost& host,
                                         const std::string& task_id, const std::string& url,
                                         const std::string& file_path);
// The same with a downloader of the caller's (settings, clock, threads) in place of the
// default one. Fails with "无法创建下载线程: {}" when the job's thread cannot be started.
Result<void> start_multi_thread_download(const download::EngineHost& host,
                                         const std::string& task_id, const std::string& url,
                                         const std::string& file_path,
                                         MultiThreadDownloader downloader);
Result<void> pause_multi_thread_download(const download::EngineHost& host,
                                         const std::string& task_id);
Result<void> resume_multi_thread_download(const download::EngineHost& host,
                                          const std::string& task_id);
Result<void> cancel_multi_thread_download(const download::EngineHost& host,
                                          const std::string& task_id);
Result<std::string> create_custom_multi_thread_downloader(std::uint64_t max_connections,
                                                          std::uint64_t min_chunk_size);
std::string get_multi_thread_downloader_info();

}  // namespace quorin::multi_thread_downloader
