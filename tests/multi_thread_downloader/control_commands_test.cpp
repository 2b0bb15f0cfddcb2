// The start, pause, resume and cancel commands on real downloads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "download_fixture.hpp"
#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_job.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using testing::DownloadTest;
using testing::file_sha256;

constexpr std::uint64_t kSeed = 5;
constexpr std::uint64_t kMiB = 1048576;

std::string error_of(const testing::Emitted& event) {
    const auto inner =
        nlohmann::json::parse(nlohmann::json::parse(event.payload).get<std::string>());
    return inner.at("error").get<std::string>();
}

class ControlCommands : public DownloadTest {
  protected:
    // 8 ranges of 1 MiB whose first requests crawl at 64 KiB/s (16 s a range), so that a
    // command always meets them in transfer; the requests after those (the HEAD and one GET
    // a range) are served at full speed.
    std::string crawling_file(const std::string& path) {
        test::Route route = test::Route::generated(8 * kMiB, kSeed);
        route.faults.bytes_per_second = 64 * 1024;
        route.faults.faulty_requests = 9;
        server.route(path, route);
        return server.url(path);
    }

    bool wait_for_first_block(const std::string& target) {
        return testing::wait_for_first_block(target, kSeed);
    }
};

TEST_F(ControlCommands, UnknownTaskIdsAreNotFound) {
    using Command = Result<void> (*)(const download::EngineHost&, const std::string&);
    for (Command command : {&pause_multi_thread_download, &resume_multi_thread_download,
                            &cancel_multi_thread_download}) {
        const Result<void> result = command(app.host, "nope \"x\"");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "未找到多线程下载任务: nope \"x\"");
    }
}

TEST_F(ControlCommands, PauseThenResumeContinuesTheUnfinishedRangesByteExact) {
    const std::string url = crawling_file("/paused.bin");
    const std::string target = (folder / "paused.bin").string();
    ASSERT_TRUE(start_multi_thread_download(app.host, "p", url, target).ok());
    ASSERT_TRUE(wait_for_first_block(target));

    ASSERT_TRUE(pause_multi_thread_download(app.host, "p").ok());
    ASSERT_TRUE(resume_multi_thread_download(app.host, "p").ok());
    ASSERT_EQ(app.events->wait_for_outcome(), kCompletedEvent);
    ASSERT_TRUE(app.wait_until_no_entry("p"));

    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, 8 * kMiB));
    // The pause stopped ranges midway; the resume asked only for what they were missing.
    const auto ranges = ranges_requested("/paused.bin");
    EXPECT_GT(ranges.size(), 8u);
    bool resumed_midway = false;
    for (const std::string& range : ranges) {
        const std::uint64_t start = std::stoull(range.substr(6));
        const std::uint64_t end = std::stoull(range.substr(range.find('-') + 1));
        EXPECT_EQ((end + 1) % kMiB, 0u) << range;  // every request runs to its range's end
        resumed_midway |= start % kMiB != 0;
    }
    EXPECT_TRUE(resumed_midway);
}

TEST_F(ControlCommands, CancelEndsTheDownloadAndDeletesTheFile) {
    const std::string url = crawling_file("/cancelled.bin");
    const std::string target = (folder / "cancelled.bin").string();
    ASSERT_TRUE(start_multi_thread_download(app.host, "c", url, target).ok());
    ASSERT_TRUE(wait_for_first_block(target));

    ASSERT_TRUE(cancel_multi_thread_download(app.host, "c").ok());
    EXPECT_FALSE(app.has_entry("c"));
    EXPECT_EQ(cancel_multi_thread_download(app.host, "c").error(), "未找到多线程下载任务: c");
    EXPECT_EQ(pause_multi_thread_download(app.host, "c").error(), "未找到多线程下载任务: c");

    ASSERT_EQ(app.events->wait_for_outcome(), kErrorEvent);
    EXPECT_EQ(error_of(app.events->named(kErrorEvent).at(0)), "下载已取消");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ControlCommands, APausedDownloadCanStillBeCancelled) {
    const std::string url = crawling_file("/held.bin");
    const std::string target = (folder / "held.bin").string();
    ASSERT_TRUE(start_multi_thread_download(app.host, "h", url, target).ok());
    ASSERT_TRUE(wait_for_first_block(target));

    ASSERT_TRUE(pause_multi_thread_download(app.host, "h").ok());
    ASSERT_TRUE(cancel_multi_thread_download(app.host, "h").ok());
    ASSERT_EQ(app.events->wait_for_outcome(), kErrorEvent);
    EXPECT_TRUE(app.events->named(kCompletedEvent).empty());
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The system's threads, counted, so that a test can wait until every one of them has ended.
class CountedThreads final : public util::ThreadStarter {
  public:
    Result<std::thread> start(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        return std::thread([this, work = std::move(work)] {
            work();
            std::lock_guard lock(mutex_);
            --running_;
            ended_.notify_all();
        });
    }
    bool wait_until_none() {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, std::chrono::seconds(60), [&] { return running_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
};

// A start under an id whose download still runs would leave that download without controls:
// it is refused, and the running download keeps them. Once its entry has gone (here by a
// cancel), the id is free again, and the end of the cancelled job leaves the new entry alone.
TEST_F(ControlCommands, AStartUnderALiveIdIsRefusedAndTheFirstKeepsItsControls) {
    const std::string first = (folder / "first.bin").string();
    const std::string second = (folder / "second.bin").string();
    const std::string third = (folder / "third.bin").string();
    auto first_threads = std::make_shared<CountedThreads>();
    MultiThreadDownloader counted = downloader_with({}, util::steady_clock());
    counted.threads = first_threads;
    ASSERT_TRUE(
        start_multi_thread_download(app.host, "same", crawling_file("/a.bin"), first, counted)
            .ok());
    ASSERT_TRUE(wait_for_first_block(first));
    const Result<void> refused =
        start_multi_thread_download(app.host, "same", crawling_file("/b.bin"), second);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "多线程下载任务已在运行: same");
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(server.log().for_path("/b.bin").empty());

    // The controls still reach the first download; once it is cancelled the id is free.
    ASSERT_TRUE(pause_multi_thread_download(app.host, "same").ok());
    ASSERT_TRUE(cancel_multi_thread_download(app.host, "same").ok());
    ASSERT_TRUE(start_multi_thread_download(app.host, "same", crawling_file("/c.bin"), third).ok());
    ASSERT_TRUE(first_threads->wait_until_none());
    ASSERT_EQ(app.events->named(kErrorEvent).size(), 1u);
    EXPECT_EQ(error_of(app.events->named(kErrorEvent).at(0)), "下载已取消");
    EXPECT_FALSE(std::filesystem::exists(first));

    // The first job has ended; the third download still has its controls.
    ASSERT_TRUE(wait_for_first_block(third));
    EXPECT_TRUE(pause_multi_thread_download(app.host, "same").ok());
    EXPECT_TRUE(cancel_multi_thread_download(app.host, "same").ok());
    ASSERT_TRUE(app.events->wait_for(kErrorEvent, 2));
}

// Once a cancelled download's job has ended, its path is free again: a start right after it,
// under the same id and to the same path, begins from nothing and ends with the whole file.
TEST_F(ControlCommands, AStartOnTheSamePathOnceTheCancelledJobEndedGetsTheWholeFile) {
    const std::string target = (folder / "again.bin").string();
    auto crawl = std::make_shared<std::atomic<bool>>(true);
    server.route("/again.bin", [crawl](const test::Request&) {
        test::Route route = test::Route::generated(8 * kMiB, kSeed);
        if (*crawl) route.faults.bytes_per_second = 64 * 1024;  // the cancel meets it in transfer
        return route;
    });
    auto first_threads = std::make_shared<CountedThreads>();
    MultiThreadDownloader counted = downloader_with({}, util::steady_clock());
    counted.threads = first_threads;
    const std::string url = server.url("/again.bin");
    ASSERT_TRUE(start_multi_thread_download(app.host, "again", url, target, counted).ok());
    ASSERT_TRUE(wait_for_first_block(target));
    ASSERT_TRUE(cancel_multi_thread_download(app.host, "again").ok());
    ASSERT_TRUE(first_threads->wait_until_none());
    ASSERT_EQ(app.events->named(kErrorEvent).size(), 1u);
    EXPECT_EQ(error_of(app.events->named(kErrorEvent).at(0)), "下载已取消");

    *crawl = false;
    server.log().clear();
    ASSERT_TRUE(start_multi_thread_download(app.host, "again", url, target).ok());
    ASSERT_TRUE(app.events->wait_for(kCompletedEvent));
    EXPECT_EQ(app.events->named(kErrorEvent).size(), 1u);
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, 8 * kMiB));
    for (const std::string& range : ranges_requested("/again.bin")) {
        EXPECT_EQ(std::stoull(range.substr(6)) % kMiB, 0u) << range;  // each from its start
    }
    EXPECT_TRUE(app.wait_until_no_entry("again"));
}

TEST_F(ControlCommands, StartAnswersAtOnceAndAnUnreachableServerFailsLater) {
    server.stop();
    const std::string target = (folder / "never.bin").string();
    ASSERT_TRUE(start_multi_thread_download(app.host, "u", server.url("/x"), target).ok());
    ASSERT_EQ(app.events->wait_for_outcome(), kErrorEvent);
    EXPECT_FALSE(error_of(app.events->named(kErrorEvent).at(0)).empty());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(app.wait_until_no_entry("u"));
}

TEST_F(ControlCommands, OnlyHttpAndHttpsUrlsAreFetched) {
    const std::string secret = (folder / "secret.txt").string();
    std::ofstream(secret) << "local data";
    const std::string target = (folder / "copy.txt").string();
    ASSERT_TRUE(start_multi_thread_download(app.host, "f", "file://" + secret, target).ok());
    ASSERT_EQ(app.events->wait_for_outcome(), kErrorEvent);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
