#pragma once
// The one JSON form of a download task, shared by command answers and event payloads:
// a compact object of 13 members in fixed order. The core writes it and never reads it back.
#include <span>
#include <string>
#include <string_view>

#include "download/task.hpp"

namespace quorin::download {

// The state's name: "Pending", "Downloading", ... (also the form log lines print).
std::string_view fmt_download_status(DownloadStatus status);

// Appends the state's name as a JSON string.
void serialize_download_status(DownloadStatus status, std::string& out);

// Append the members `"status":...` and `"is_copy":...`.
void serialize_status_field(const DownloadTask& task, std::string& out);
void serialize_is_copy_field(const DownloadTask& task, std::string& out);

// Appends the task object; a progress that is not finite is written as null.
void serialize_download_task(const DownloadTask& task, std::string& out);

// Appends "[" task "," task ... "]" in the order given.
void serialize_download_tasks(std::span<const DownloadTask> tasks, std::string& out);

std::string download_task_json(const DownloadTask& task);

}  // namespace quorin::download
