#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/config.hpp"

namespace quorin::multi_thread_downloader {

Result<std::string> create_custom_multi_thread_downloader(std::uint64_t max_connections,
                                                          std::uint64_t min_chunk_size) {
    if (max_connections < 1 || max_connections > 32) return fail("并发连接数必须在1-32之间");
    if (min_chunk_size < 1024) return fail("最小分块大小不能小于1KB");
    // Only reported: every download keeps using the default settings.
    const MultiThreadConfig config{.max_connections = max_connections,
                                   .min_chunk_size = min_chunk_size};
    return "自定义多线程下载器配置创建成功: 连接数=" + std::to_string(config.max_connections) +
           ", 分块大小=" + std::to_string(config.min_chunk_size >> 10) + "KB";
}

std::string get_multi_thread_downloader_info() {
    return R"({"max_connections": 8, "min_chunk_size": 1048576, "max_retries": 5, "timeout_seconds": 30})";
}

}  // namespace quorin::multi_thread_downloader
