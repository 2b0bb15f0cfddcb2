#include "download/task_json.hpp"

#include <cmath>

#include "util/float_text.hpp"
#include "util/json_text.hpp"

namespace quorin::download {

namespace {

void append_key(std::string& out, std::string_view key) {
    out += '"';
    out += key;  // keys are fixed ASCII names without characters to escape
    out += "\":";
}

void append_text_member(std::string& out, std::string_view key, std::string_view value) {
    append_key(out, key);
    util::append_json_string(out, value);
}

void append_unsigned_member(std::string& out, std::string_view key, std::uint64_t value) {
    append_key(out, key);
    out += std::to_string(value);
}

}  // namespace

std::string_view fmt_download_status(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::Pending:
            return "Pending";
        case DownloadStatus::Downloading:
            return "Downloading";
        case DownloadStatus::Paused:
            return "Paused";
        case DownloadStatus::Completed:
            return "Completed";
        case DownloadStatus::Cancelled:
            return "Cancelled";
        case DownloadStatus::Failed:
            return "Failed";
        case DownloadStatus::Error:
            return "Error";
    }
    return "Error";
}

void serialize_download_status(DownloadStatus status, std::string& out) {
    out += '"';
    out += fmt_download_status(status);
    out += '"';
}

void serialize_status_field(const DownloadTask& task, std::string& out) {
    append_key(out, "status");
    serialize_download_status(task.status, out);
}

void serialize_is_copy_field(const DownloadTask& task, std::string& out) {
    append_key(out, "is_copy");
    out += task.is_copy ? "true" : "false";
}

void serialize_download_task(const DownloadTask& task, std::string& out) {
    out += '{';
    append_text_member(out, "id", task.id);
    out += ',';
    append_text_member(out, "url", task.url);
    out += ',';
    append_text_member(out, "file_name", task.file_name);
    out += ',';
    append_text_member(out, "file_path", task.file_path);
    out += ',';
    append_unsigned_member(out, "total_size", task.total_size);
    out += ',';
    append_unsigned_member(out, "downloaded_size", task.downloaded_size);
    out += ',';
    serialize_status_field(task, out);
    out += ',';
    append_key(out, "progress");
    if (std::isfinite(task.progress)) {
        util::append_shortest_float(out, task.progress);
    } else {
        out += "null";
    }
    out += ',';
    append_text_member(out, "speed", task.speed);
    out += ',';
    append_unsigned_member(out, "created_at", task.created_at);
    out += ',';
    append_unsigned_member(out, "copy_count", task.copy_count);
    out += ',';
    serialize_is_copy_field(task, out);
    out += ',';
    append_key(out, "original_id");
    if (task.original_id) {
        util::append_json_string(out, *task.original_id);
    } else {
        out += "null";
    }
    out += '}';
}

void serialize_download_tasks(std::span<const DownloadTask> tasks, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i > 0) out += ',';
        serialize_download_task(tasks[i], out);
    }
    out += ']';
}

std::string download_task_json(const DownloadTask& task) {
    std::string out;
    serialize_download_task(task, out);
    return out;
}

}  // namespace quorin::download
