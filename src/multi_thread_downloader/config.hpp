#pragma once
// The settings of a multi-thread downloader.
#include <cstdint>

namespace quorin::multi_thread_downloader {

struct MultiThreadConfig {
    std::uint64_t max_connections = 8;       // ranges fetched side by side; divisor of the plan
    std::uint64_t min_chunk_size = 1048576;  // lower bound of a planned range, in bytes
    std::uint64_t timeout_seconds = 30;      // connect limit, and the longest a body may stall
    std::uint32_t max_retries = 5;           // retries of one range before it fails
};

}  // namespace quorin::multi_thread_downloader
