// Files the download did not make: whatever already stands at the target path (a file, a
// link, even a dangling one) is neither written, cut, followed nor deleted, and a file swapped
// in at the path while the download runs is left alone by its workers and by its cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "download_fixture.hpp"
#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "support/deep_folder.hpp"
#include "support/file_swapper.hpp"
#include "support/manual_clock.hpp"

namespace quorin::multi_thread_downloader {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::DownloadTest;
using testing::read_file;

constexpr std::uint64_t kSeed = 31;
constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kSize = 4 * kMiB;

class ForeignFiles : public DownloadTest {
  protected:
    // Ranges served at 64 KiB/s, so that a command always meets them in transfer.
    std::string crawling(const std::string& path) {
        test::Route route = test::Route::generated(kSize, kSeed);
        route.faults.bytes_per_second = 64 * 1024;
        server.route(path, route);
        return server.url(path);
    }

    // Moves the download's file away and puts somebody else's file in its place.
    void swap_in_another_file(const std::string& target) {
        fs::rename(target, folder / "moved-away.bin");
        std::ofstream(target) << "somebody else's";
    }

    // Runs the download on a thread of its own, steered through `sender`.
    void start(const MultiThreadDownloader& downloader, const std::string& url,
               const std::string& target) {
        auto [channel, receiver] = util::broadcast_channel<DownloadControl>(10);
        sender.emplace(std::move(channel));
        job =
            std::thread([this, downloader, url, target, receiver = std::move(receiver)]() mutable {
                result = downloader.download(app.host, "t", url, target, std::move(receiver));
            });
    }
    void TearDown() override {
        if (sender) sender->send(DownloadControl::Cancel);
        if (job.joinable()) job.join();
        DownloadTest::TearDown();
    }

    std::optional<util::BroadcastSender<DownloadControl>> sender;
    std::thread job;
    Result<void> result;
};

TEST_F(ForeignFiles, WhatAlreadyStandsAtThePathIsRefusedAndLeftAsItWas) {
    server.route("/file.bin", test::Route::generated(5000, kSeed));
    const auto downloader = downloader_with({}, util::steady_clock());
    const std::string elsewhere = (folder / "elsewhere.txt").string();
    const std::string nowhere = (folder / "nowhere.bin").string();
    struct Case {
        const char* name;
        std::string target;
        std::function<void(const std::string&)> place;  // what stands at the path first
        std::string error;
        std::function<void(const std::string&)> check;  // that it is still as it was
    };
    const std::string taken = (folder / "taken.bin").string();
    const std::string linked = (folder / "linked.bin").string();
    const std::string dangling = (folder / "dangling.bin").string();
    const std::string long_name = (folder / std::string(300, 'n')).string();
    const Case cases[] = {
        {"a file of somebody else's", taken,
         [](const std::string& path) { std::ofstream(path) << "keep me"; },
         "目标路径已存在，不会覆盖: " + taken,
         [](const std::string& path) { EXPECT_EQ(read_file(path), "keep me"); }},
        {"a link to a file elsewhere", linked,
         [&](const std::string& path) {
             std::ofstream(elsewhere) << "outside";
             fs::create_symlink(elsewhere, path);
         },
         "目标路径已存在，不会覆盖: " + linked,
         [&](const std::string& path) {
             EXPECT_TRUE(fs::is_symlink(path));
             EXPECT_EQ(read_file(elsewhere), "outside");
         }},
        {"a dangling link", dangling,
         [&](const std::string& path) { fs::create_symlink(nowhere, path); },
         "目标路径已存在，不会覆盖: " + dangling,
         [&](const std::string& path) {
             EXPECT_TRUE(fs::is_symlink(path));
             EXPECT_FALSE(fs::exists(nowhere));
         }},
        {"a name longer than the file system allows", long_name, [](const std::string&) {},
         "文件名或路径过长: " + long_name,
         [&](const std::string&) { EXPECT_TRUE(fs::is_empty(folder)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.log().clear();
        c.place(c.target);
        const Result<void> result = download(downloader, "/file.bin", c.target);
        EXPECT_EQ(result.ok() ? "accepted" : result.error(), c.error);
        c.check(c.target);
        EXPECT_TRUE(ranges_requested("/file.bin").empty());
        for (const std::string& path : {taken, linked, dangling, elsewhere, nowhere})
            fs::remove(path);
    }
}

// A server may announce a length no file can have; the file made for it must not stay behind,
// or every later download to the path would find it "already there".
TEST_F(ForeignFiles, AFileThatCannotTakeTheAnnouncedLengthIsNotLeftBehind) {
    test::Route route = test::Route::generated(5000, kSeed);
    route.length = test::Length::Declared;
    route.declared_length = std::numeric_limits<std::uint64_t>::max();
    server.route("/endless.bin", route);
    const auto downloader = downloader_with({}, util::steady_clock());
    const std::string target = (folder / "endless.bin").string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const Result<void> result = download(downloader, "/endless.bin", target);
        EXPECT_EQ(result.ok() ? "accepted" : result.error(),
                  "cannot set the length of " + target + ": File too large");
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    EXPECT_TRUE(ranges_requested("/endless.bin").empty());
}

// The downloader's own file, left by a run that failed or completed, is its own to replace, so
// the path can be downloaded again; a file put in its place since is somebody else's.
TEST_F(ForeignFiles, ItsOwnFileOfAnEarlierRunIsReplacedAndNothingElse) {
    const auto downloader = downloader_with({.max_retries = 0}, util::steady_clock());
    struct Case {
        const char* name;
        bool first_fails;
        bool replaced_since;
        bool refused;
    };
    const Case cases[] = {
        {"its own file of a failed run", true, false, false},
        {"its own completed file", false, false, false},
        {"its own file, deleted and replaced by the user's since", true, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/again" + std::to_string(n) + ".bin";
        const std::string target = (folder / ("again" + std::to_string(n++) + ".bin")).string();
        test::Route first = test::Route::generated(kSize, kSeed);
        if (c.first_fails) first.ranges = test::Ranges::WrongStart;
        server.route(path, first);
        const Result<void> earlier = download(downloader, path, target);
        EXPECT_EQ(earlier.ok() ? "completed" : earlier.error(),
                  c.first_fails ? "部分分块下载失败" : "completed");
        ASSERT_TRUE(fs::is_regular_file(target));
        if (c.replaced_since) {
            fs::remove(target);
            // Born a few clock ticks later than the downloader's file, perhaps on its inode.
            std::this_thread::sleep_for(20ms);
            std::ofstream(target) << "somebody else's";
        }

        server.route(path, test::Route::generated(kSize, kSeed));
        const Result<void> again = download(downloader, path, target);
        if (c.refused) {
            EXPECT_EQ(again.ok() ? "completed" : again.error(),
                      "目标路径已存在，不会覆盖: " + target);
            EXPECT_EQ(read_file(target), "somebody else's");
        } else {
            EXPECT_TRUE(again.ok()) << again.error();
            EXPECT_EQ(testing::file_sha256(target), test::pattern_sha256(kSeed, kSize));
        }
    }
}

TEST_F(ForeignFiles, ACancelDeletesOnlyTheFileTheDownloadMade) {
    const std::string url = crawling("/cancelled.bin");
    const std::string target = (folder / "cancelled.bin").string();
    ASSERT_TRUE(start_multi_thread_download(app.host, "c", url, target).ok());
    ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
    swap_in_another_file(target);

    ASSERT_TRUE(cancel_multi_thread_download(app.host, "c").ok());
    ASSERT_EQ(app.events->wait_for_outcome(), kErrorEvent);
    ASSERT_TRUE(app.wait_until_no_entry("c"));
    EXPECT_EQ(read_file(target), "somebody else's");
}

// Another program swaps the paused download's file and the user's, each swap one step, while a
// cancel deletes the download's: the user's file stays whole under one of the two names, and
// nothing else is left in the folder.
TEST_F(ForeignFiles, ACancelNeverDeletesAFileSwappedInAtTheLastMoment) {
    auto clock = std::make_shared<test::ManualClock>(1s);
    const MultiThreadDownloader downloader =
        downloader_with({.max_connections = 2, .min_chunk_size = kMiB}, clock);
    test::Route route = test::Route::generated(kSize, kSeed);
    route.faults.bytes_per_second = 512 * 1024;  // 4 s a range: the pause meets them in transfer
    server.route("/swapped.bin", route);
    // A deletion that looks at the name and then deletes by it loses the user's file in about
    // one trial of four: so many trials show it every time.
    constexpr int kTrials = 40;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path place = folder / std::to_string(trial);
        fs::create_directories(place);
        const std::string target = (place / "file.bin").string();
        start(downloader, server.url("/swapped.bin"), target);
        ASSERT_TRUE(clock->wait_for_sleepers(1));  // the first round's reporter
        ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
        sender->send(DownloadControl::Pause);
        ASSERT_TRUE(clock->wait_for_no_sleepers());  // the round is over
        const fs::path users = place / "users.bin";
        std::ofstream(users, std::ios::binary) << "somebody else's";

        Result<test::FileSwapper> swapper = test::FileSwapper::start(target, users.string());
        ASSERT_TRUE(swapper.ok()) << swapper.error();
        sender->send(DownloadControl::Cancel);
        job.join();
        Result<std::uint64_t> exchanges = swapper->stop();
        ASSERT_TRUE(exchanges.ok()) << exchanges.error();

        EXPECT_EQ(result.ok() ? "completed" : result.error(), "下载已取消");
        const test::SwapOutcome left =
            test::swap_outcome(place, {target, users}, "somebody else's");
        ASSERT_EQ(left.holding, 1) << "the user's file, after " << *exchanges << " exchanges";
        EXPECT_TRUE(left.strays.empty()) << left.strays.front();
    }
}

// A cancel whose deletion fails says so, naming the file and why, and the file stays: here the
// private name the file would leave its own for on its way out is too long.
TEST_F(ForeignFiles, ACancelThatCannotDeleteTheFileSaysWhy) {
    std::mutex guard;
    std::vector<std::string> errors;
    app.host.log = [&](util::LogStream stream, const std::string& line) {
        std::lock_guard lock(guard);
        if (stream == util::LogStream::Err) errors.push_back(line);
    };
    const std::string target = (test::deepest_folder(folder) / "file.bin").string();
    start(downloader_with({}, util::steady_clock()), crawling("/deep.bin"), target);
    ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
    sender->send(DownloadControl::Cancel);
    job.join();

    EXPECT_EQ(result.ok() ? "completed" : result.error(), "下载已取消");
    EXPECT_TRUE(fs::exists(target));
    std::lock_guard lock(guard);
    EXPECT_EQ(errors,
              std::vector<std::string>{"删除文件失败: " + target + " - File name too long"});
}

// What happens to the file during a pause decides how the resumed round ends: never in a
// write to somebody else's file, and never in a completion with the ranges of before missing.
TEST_F(ForeignFiles, AResumeWritesOnlyIntoTheFileTheDownloadMade) {
    auto clock = std::make_shared<test::ManualClock>(1s);
    const MultiThreadDownloader downloader =
        downloader_with({.max_connections = 2, .min_chunk_size = kMiB, .max_retries = 0}, clock);
    const std::string url = crawling("/paused.bin");
    struct Case {
        const char* name;
        std::function<void(const std::string&)> meanwhile;
        std::function<void(const std::string&)> check;
    };
    const Case cases[] = {
        {"another file swapped in", [&](const std::string& path) { swap_in_another_file(path); },
         [](const std::string& path) { EXPECT_EQ(read_file(path), "somebody else's"); }},
        {"the file deleted", [](const std::string& path) { fs::remove(path); },
         [](const std::string& path) { EXPECT_FALSE(fs::exists(fs::symlink_status(path))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = (folder / (std::string(c.name) + ".bin")).string();
        start(downloader, url, target);
        ASSERT_TRUE(clock->wait_for_sleepers(1));  // the first round's reporter
        ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
        sender->send(DownloadControl::Pause);
        ASSERT_TRUE(clock->wait_for_no_sleepers());  // the round is over
        c.meanwhile(target);

        sender->send(DownloadControl::Resume);
        job.join();
        EXPECT_EQ(result.ok() ? "completed" : result.error(), "部分分块下载失败");
        c.check(target);
    }
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
