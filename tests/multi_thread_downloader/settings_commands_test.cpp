#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/downloader.hpp"

namespace quorin::multi_thread_downloader {
namespace {

struct CustomCase {
    std::uint64_t max_connections;
    std::uint64_t min_chunk_size;
    const char* answer;  // the text, or the error
    bool ok;
};

TEST(CreateCustomMultiThreadDownloader, ChecksConnectionsFirstThenChunkSize) {
    const CustomCase cases[] = {
        {0, 1048576, "并发连接数必须在1-32之间", false},
        {33, 1048576, "并发连接数必须在1-32之间", false},
        {0, 0, "并发连接数必须在1-32之间", false},
        {18446744073709551615ull, 1048576, "并发连接数必须在1-32之间", false},
        {8, 1023, "最小分块大小不能小于1KB", false},
        {1, 1024, "自定义多线程下载器配置创建成功: 连接数=1, 分块大小=1KB", true},
        {32, 1048576, "自定义多线程下载器配置创建成功: 连接数=32, 分块大小=1024KB", true},
        {16, 1535, "自定义多线程下载器配置创建成功: 连接数=16, 分块大小=1KB", true},
    };
    for (const CustomCase& c : cases) {
        const Result<std::string> result =
            create_custom_multi_thread_downloader(c.max_connections, c.min_chunk_size);
        ASSERT_EQ(result.ok(), c.ok) << c.max_connections << "/" << c.min_chunk_size;
        EXPECT_EQ(c.ok ? result.value() : result.error(), c.answer);
    }
}

TEST(GetMultiThreadDownloaderInfo, IsTheFixedTextWhateverWasCustomised) {
    ASSERT_TRUE(create_custom_multi_thread_downloader(16, 4096).ok());
    const std::string info = get_multi_thread_downloader_info();
    EXPECT_EQ(
        info,
        R"({"max_connections": 8, "min_chunk_size": 1048576, "max_retries": 5, "timeout_seconds": 30})");
    EXPECT_TRUE(nlohmann::json::accept(info));

    Result<MultiThreadDownloader> downloader = default_downloader();
    ASSERT_TRUE(downloader.ok());
    EXPECT_EQ(downloader->config.max_connections, 8u);
    EXPECT_EQ(downloader->config.min_chunk_size, 1048576u);
    EXPECT_EQ(downloader->config.timeout_seconds, 30u);
    EXPECT_EQ(downloader->config.max_retries, 5u);
    EXPECT_EQ(downloader->plan_chunks(10485765).size(), 9u);
}

TEST(DefaultDownloader, ConcurrentFirstUsesBuildOneClient) {
    constexpr int kStarts = 16;
    std::vector<std::optional<MultiThreadDownloader>> seen(kStarts);
    {
        std::vector<std::jthread> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.emplace_back([&seen, i] {
                Result<MultiThreadDownloader> downloader = default_downloader();
                if (downloader) seen[i] = downloader.value();
            });
    }
    for (const auto& downloader : seen) {
        ASSERT_TRUE(downloader.has_value());
        EXPECT_TRUE(downloader->client.same_client(seen[0]->client));
    }
}

TEST(DefaultClientOptions, ReadH2cOriginsFromTheEnvironment) {
    ::setenv("QUORIN_H2C_ORIGINS", "127.0.0.1:8080,,localhost:9", 1);
    const HttpClientOptions options = default_client_options();
    ::unsetenv("QUORIN_H2C_ORIGINS");
    EXPECT_EQ(options.h2c_origins, (std::vector<std::string>{"127.0.0.1:8080", "localhost:9"}));
    EXPECT_EQ(options.timeout_seconds, 30u);
    EXPECT_TRUE(default_client_options().h2c_origins.empty());
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
