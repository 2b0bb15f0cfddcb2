#include "download/task_events.hpp"

#include <nlohmann/json.hpp>

#include "download/task_status.hpp"

namespace quorin::download {

namespace {

// Stand-in for the task's JSON writer until it lands.
std::string task_payload(const DownloadTask& task) {
    nlohmann::ordered_json json;
    json["id"] = task.id;
    json["url"] = task.url;
    json["file_name"] = task.file_name;
    json["file_path"] = task.file_path;
    json["total_size"] = task.total_size;
    json["downloaded_size"] = task.downloaded_size;
    json["status"] = std::string(status_name(task.status));
    json["progress"] = task.progress;
    json["speed"] = task.speed;
    json["created_at"] = task.created_at;
    json["copy_count"] = task.copy_count;
    json["is_copy"] = task.is_copy;
    json["original_id"] = task.original_id ? nlohmann::ordered_json(*task.original_id) : nullptr;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<void> emit_task_event(const shell::AppHandle& app, std::string_view event,
                             const DownloadTask& task) {
    return app.emit(event, task_payload(task));
}

}  // namespace quorin::download
