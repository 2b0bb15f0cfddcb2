#pragma once
// The record of one single-stream download and its state.
#include <cstdint>
#include <optional>
#include <string>

namespace quorin::download {

enum class DownloadStatus : std::uint8_t {
    Pending = 0,
    Downloading = 1,
    Paused = 2,
    Completed = 3,
    Cancelled = 4,
    Failed = 5,
    Error = 6,  // named, never set by the engine
};

struct DownloadTask {
    std::string id;
    std::string url;
    std::string file_name;
    std::string file_path;
    std::uint64_t total_size = 0;
    std::uint64_t downloaded_size = 0;
    DownloadStatus status = DownloadStatus::Pending;
    double progress = 0.0;
    std::string speed = "0.0 B/s";
    std::uint64_t created_at = 0;
    std::uint32_t copy_count = 0;
    bool is_copy = false;
    std::optional<std::string> original_id;
    // The server's validators of the version whose bytes lie at file_path, as the last run
    // learnt them, so that a run started again asks for the rest of that version only. Kept in
    // memory: the task's JSON form does not carry them.
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;
    // The Content-Encoding of the bytes at file_path, when they are an encoding of the file:
    // such bytes are never continued by a range. Kept in memory like the validators.
    std::optional<std::string> content_encoding;
};

// The message steering a running single-stream worker; acted on only by the task it names.
struct DownloadControl {
    enum class Kind : std::uint8_t { Pause = 0, Cancel = 1, Resume = 2 };
    Kind kind;
    std::string task_id;
};

}  // namespace quorin::download
