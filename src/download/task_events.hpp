#pragma once
// Download events to the page, each carrying one task record as it stood when it was sent.
#include <string_view>

#include "download/engine_host.hpp"
#include "download/task.hpp"
#include "util/result.hpp"

namespace quorin::download {

inline constexpr std::string_view kTaskCreated = "download_task_created";
inline constexpr std::string_view kStatusChanged = "download_status_changed";
inline constexpr std::string_view kProgress = "download_progress";
inline constexpr std::string_view kCompleted = "download_completed";
inline constexpr std::string_view kFailed = "download_failed";
inline constexpr std::string_view kInstallerReady = "installer_ready";

Result<void> emit_task_event(const EngineHost& host, std::string_view event,
                             const DownloadTask& task);

}  // namespace quorin::download
