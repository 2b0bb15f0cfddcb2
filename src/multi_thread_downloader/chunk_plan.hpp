#pragma once
// The byte ranges (chunks) of one multi-thread download and the list its tasks share.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "multi_thread_downloader/config.hpp"

namespace quorin::multi_thread_downloader {

enum class ChunkStatus : std::uint8_t { Pending = 0, Downloading = 1, Completed = 2, Failed = 3 };

struct ChunkInfo {
    std::uint64_t index = 0;
    std::uint64_t start = 0;       // first byte in the file
    std::uint64_t end = 0;         // last byte, inclusive
    std::uint64_t downloaded = 0;  // bytes of the range written so far
    std::uint32_t retry_count = 0;
    ChunkStatus status = ChunkStatus::Pending;

    std::uint64_t length() const { return end - start + 1; }
    bool finished() const { return status == ChunkStatus::Completed && downloaded == length(); }

    friend bool operator==(const ChunkInfo&, const ChunkInfo&) = default;
};

// The plan of one download, shared by its job, reporter and workers. Lock only for one scan
// or one short update, never across a wait, a request or a file operation.
struct ChunkList {
    std::mutex mutex;
    std::vector<ChunkInfo> chunks;
};

// Divides `size` (at least 1) into ranges of equal length (the last may be shorter): one range
// below `min_chunk_size`, else a length of max(size / max_connections, min_chunk_size).
std::vector<ChunkInfo> plan_chunks(const MultiThreadConfig& config, std::uint64_t size);

// The plan for a server without range requests: the whole file as one range.
std::vector<ChunkInfo> single_chunk(std::uint64_t size);

}  // namespace quorin::multi_thread_downloader
