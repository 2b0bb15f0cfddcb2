// A cancel of a multi-thread download deletes its file, also where the file system cannot
// move a file without replacing. Against the loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_fixture.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "multi_thread_downloader/download_target.hpp"
#include "support/file_swapper.hpp"
#include "support/no_room_for_new_files.hpp"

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

// The file made for a length no file can have goes at once; where it cannot (here the disk is
// full, and without the flag the removal needs a new file to move it onto), the error names it.
TEST_F(MultiThreadDeletions, AFileThatCannotTakeItsLengthNorGoIsNamed) {
    const std::string target = (folder / "endless.bin").string();
    // The downloader's own file of an earlier download, which the next one opens anew.
    ASSERT_TRUE(DownloadTarget::create(target, 10).ok());
    ASSERT_TRUE(test::no_room_for_new_files(true)) << test::kNoRoomShimMissing;
    ::testing::internal::CaptureStdout();
    auto made = DownloadTarget::create(target, std::numeric_limits<std::uint64_t>::max());
    (void)::testing::internal::GetCapturedStdout();
    test::no_room_for_new_files(false);

    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), "cannot set the length of " + target +
                                ": File too large; 删除文件失败: " + target + " - 无法为删除 " +
                                target + " 建立临时文件 (No space left on device)，文件未动");
    EXPECT_TRUE(std::filesystem::exists(target));
}

// Another program swaps the paused download's file and a user's folder, each swap one step,
// while a cancel deletes the file: the folder is never moved from its names, and nothing stands
// under a name of the downloader's own.
TEST_F(MultiThreadDeletions, ACancelNeverMovesAUsersFolderSwappedIn) {
    test::Route route = test::Route::generated(4 * kMiB, kSeed);
    route.faults.bytes_per_second = 64 * 1024;
    server.route("/crawling.bin", route);
    constexpr int kTrials = 30;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string id = "trial" + std::to_string(trial);
        const std::filesystem::path place = folder / id;
        std::filesystem::create_directories(place);
        const std::string target = (place / "file.bin").string();
        testing::RecordingHost recorded;
        ASSERT_TRUE(
            start_multi_thread_download(recorded.host, id, server.url("/crawling.bin"), target)
                .ok());
        ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
        ASSERT_TRUE(pause_multi_thread_download(recorded.host, id).ok());
        const std::filesystem::path users = place / "users";
        std::filesystem::create_directory(users);
        std::ofstream(users / "inside.txt") << "the user's";

        Result<test::FileSwapper> swapper = test::FileSwapper::start(target, users.string());
        ASSERT_TRUE(swapper.ok()) << swapper.error();
        ASSERT_TRUE(cancel_multi_thread_download(recorded.host, id).ok());
        ASSERT_EQ(recorded.events->wait_for_outcome(), kErrorEvent);
        ASSERT_TRUE(recorded.wait_until_no_entry(id));
        Result<std::uint64_t> exchanges = swapper->stop();
        ASSERT_TRUE(exchanges.ok()) << exchanges.error();

        int folders = 0;
        for (const std::filesystem::path& name : {std::filesystem::path(target), users}) {
            if (!std::filesystem::is_directory(name)) continue;
            ++folders;
            EXPECT_EQ(testing::read_file(name / "inside.txt"), "the user's");
        }
        EXPECT_EQ(folders, 1) << "after " << *exchanges << " exchanges";
        const test::SwapOutcome left = test::swap_outcome(place, {target, users}, "");
        EXPECT_TRUE(left.strays.empty()) << left.strays.front();
    }
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
