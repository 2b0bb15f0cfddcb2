#pragma once
// Bodies of the download commands. Each runs on a command-pool thread and returns at once:
// a transfer runs on threads of its own, never on the caller's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "download/engine_host.hpp"
#include "download/task.hpp"
#include "util/result.hpp"

namespace quorin::download {

Result<std::string> create_download_task(const EngineHost& host, const std::string& url,
                                         const std::optional<std::string>& file_name,
                                         const std::optional<std::string>& download_path);
Result<void> start_download(const EngineHost& host, const std::string& task_id);
Result<void> pause_download(const EngineHost& host, const std::string& task_id);
Result<void> resume_download(const EngineHost& host, const std::string& task_id);
Result<void> cancel_download(const EngineHost& host, const std::string& task_id);
Result<void> remove_download_task(const EngineHost& host, const std::string& task_id);
std::vector<DownloadTask> get_download_tasks(const EngineHost& host);
std::optional<DownloadTask> get_download_progress(const EngineHost& host,
                                                  const std::string& task_id);
Result<std::vector<std::string>> create_copy_download(const EngineHost& host,
                                                      const std::string& original_task_id,
                                                      std::uint32_t copy_count);
Result<std::string> get_download_directory();
Result<void> set_download_directory(const std::string& path);

}  // namespace quorin::download
