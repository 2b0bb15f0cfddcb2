#pragma once
// The task that runs one multi-thread download to its end, reports the outcome and then
// takes the download's control sender out of the registry.
#include <string>

#include "download/engine_host.hpp"
#include "multi_thread_downloader/downloader.hpp"

namespace quorin::multi_thread_downloader {

inline constexpr const char* kCompletedEvent = "multi_thread_download_completed";
inline constexpr const char* kErrorEvent = "multi_thread_download_error";

void multi_thread_download_job(download::EngineHost host, std::string task_id, std::string url,
                               std::string file_path, MultiThreadDownloader downloader,
                               ControlReceiver control);

// The error event's payload: a JSON string holding {"task_id": "…", "error": "…"}.
std::string error_event_payload(const std::string& task_id, const std::string& error);

}  // namespace quorin::multi_thread_downloader
