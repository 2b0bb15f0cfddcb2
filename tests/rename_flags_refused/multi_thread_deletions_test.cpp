// A cancel of a multi-thread download deletes its file, also where the file system cannot
// move a file without replacing. Against the loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_fixture.hpp"
#include "multi_thread_downloader/download_job.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using testing::DownloadTest;

constexpr std::uint64_t kSeed = 9;
constexpr std::uint64_t kMiB = 1048576;

class MultiThreadDeletions : public DownloadTest {};

TEST_F(MultiThreadDeletions, ACancelDeletesTheFileInTransferOrPaused) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "in transfer");
        const std::string id = paused ? "paused" : "running";
        const std::string name = "/" + id + ".bin";
        // 4 ranges of 1 MiB whose first requests crawl, so that the cancel meets them.
        test::Route route = test::Route::generated(4 * kMiB, kSeed);
        route.faults.bytes_per_second = 64 * 1024;
        route.faults.faulty_requests = 5;
        server.route(name, route);
        const std::string target = (folder / name.substr(1)).string();
        testing::RecordingHost recorded;  // the events of this download alone
        ASSERT_TRUE(start_multi_thread_download(recorded.host, id, server.url(name), target).ok());
        ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
        if (paused) {
            ASSERT_TRUE(pause_multi_thread_download(recorded.host, id).ok());
        }

        ASSERT_TRUE(cancel_multi_thread_download(recorded.host, id).ok());
        ASSERT_EQ(recorded.events->wait_for_outcome(), kErrorEvent);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
