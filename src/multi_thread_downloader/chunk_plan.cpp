#include "multi_thread_downloader/chunk_plan.hpp"

#include <algorithm>

namespace quorin::multi_thread_downloader {

std::vector<ChunkInfo> single_chunk(std::uint64_t size) {
    return {ChunkInfo{.index = 0, .start = 0, .end = size - 1}};
}

std::vector<ChunkInfo> plan_chunks(const MultiThreadConfig& config, std::uint64_t size) {
    if (size < config.min_chunk_size) return single_chunk(size);
    const std::uint64_t length = std::max(size / config.max_connections, config.min_chunk_size);
    std::vector<ChunkInfo> plan;
    plan.reserve(size / length + 1);
    std::uint64_t start = 0;
    while (start < size) {
        // Written so that start + length never has to be formed: it may pass 2^64.
        const std::uint64_t end = (size - 1 - start < length - 1) ? size - 1 : start + length - 1;
        plan.push_back(ChunkInfo{.index = plan.size(), .start = start, .end = end});
        if (end == size - 1) break;
        start = end + 1;
    }
    return plan;
}

}  // namespace quorin::multi_thread_downloader
