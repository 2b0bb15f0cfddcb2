#pragma once
// What the download tests share: a loopback server, a recording application, a folder of
// their own for target files, and helpers to read what landed on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "multi_thread_downloader/downloader.hpp"
#include "recording_host.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::multi_thread_downloader::testing {

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string file_sha256(const std::filesystem::path& path) {
    return test::sha256_hex(read_file(path));
}

// Waits until the first write block of `target` holds the pattern's bytes: data is flowing.
inline bool wait_for_first_block(const std::string& target, std::uint64_t seed) {
    const std::string expected = test::pattern_bytes(seed, 0, 8192);
    for (int i = 0; i < 6000; ++i) {
        std::ifstream in(target, std::ios::binary);
        std::string block(8192, '\0');
        in.read(block.data(), 8192);
        if (in && block == expected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class DownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("mtd-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        server.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A downloader of its own settings and clock, on a client of its own.
    static MultiThreadDownloader downloader_with(MultiThreadConfig config,
                                                 std::shared_ptr<util::Clock> clock,
                                                 HttpClientOptions options = {}) {
        options.timeout_seconds = config.timeout_seconds;
        Result<HttpClient> client = HttpClient::create(std::move(options));
        EXPECT_TRUE(client.ok());
        return MultiThreadDownloader{
            .client = client.value(), .config = config, .clock = std::move(clock)};
    }

    // Runs the download operation on this thread with a channel nobody sends on.
    Result<void> download(const MultiThreadDownloader& downloader, const std::string& path,
                          const std::string& target) {
        auto [sender, receiver] = util::broadcast_channel<DownloadControl>(10);
        return downloader.download(app.host, "task", server.url(path), target, std::move(receiver));
    }

    // GET ranges the server saw for `path`, in arrival order.
    std::vector<std::string> ranges_requested(const std::string& path) {
        std::vector<std::string> ranges;
        for (const test::Request& request : server.log().for_path(path))
            if (request.method == "GET")
                ranges.push_back(request.headers.get("Range").value_or(""));
        return ranges;
    }

    test::TestServer server;
    RecordingHost app;
    std::filesystem::path folder;
};

}  // namespace quorin::multi_thread_downloader::testing
