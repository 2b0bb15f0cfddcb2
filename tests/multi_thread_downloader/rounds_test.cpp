// A download that runs in rounds (paused, resumed): a cancel is never lost between rounds,
// the speed after a resume counts only what arrived after it, and a thread that cannot be
// started fails the download instead of the process.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "download_fixture.hpp"
#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "multi_thread_downloader/progress_reporter.hpp"
#include "support/manual_clock.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using namespace std::chrono_literals;
using testing::DownloadTest;

constexpr std::uint64_t kSeed = 8;
constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kSize = 4 * kMiB;  // two ranges of 2 MiB with two connections
constexpr MultiThreadConfig kTwoRanges{.max_connections = 2, .min_chunk_size = kMiB};

class Rounds : public DownloadTest {
  protected:
    // Ranges served at 64 KiB/s (32 s a range), so that a pause always meets them in transfer;
    // the first `slow` requests (the HEAD counts) only, or every one when 0.
    std::string crawling(const std::string& path, int slow) {
        test::Route route = test::Route::generated(kSize, kSeed);
        route.faults.bytes_per_second = 64 * 1024;
        route.faults.faulty_requests = slow;
        server.route(path, route);
        return server.url(path);
    }

    // Runs the download on a thread of its own, steered through `sender`.
    void start(const MultiThreadDownloader& downloader, const std::string& url) {
        auto [channel, receiver] = util::broadcast_channel<DownloadControl>(10);
        sender.emplace(std::move(channel));
        job = std::thread([this, downloader, url, receiver = std::move(receiver)]() mutable {
            result = downloader.download(app.host, "t", url, target, std::move(receiver));
        });
    }

    // Pauses and waits until the round is over: its reporter no longer sleeps on the clock.
    void pause_between_rounds() {
        ASSERT_TRUE(clock->wait_for_sleepers(1));
        ASSERT_TRUE(testing::wait_for_first_block(target, kSeed));
        sender->send(DownloadControl::Pause);
        ASSERT_TRUE(clock->wait_for_no_sleepers());
    }

    void SetUp() override {
        DownloadTest::SetUp();
        target = (folder / "file.bin").string();
    }
    void finish() {
        if (job.joinable()) job.join();
    }
    void TearDown() override {
        if (sender) sender->send(DownloadControl::Cancel);
        finish();
        DownloadTest::TearDown();
    }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(1s);
    std::string target;
    std::optional<util::BroadcastSender<DownloadControl>> sender;
    std::thread job;
    Result<void> result;
};

// Runs threads like the system; once the work of every connection (the starts after the
// reporter's) has ended, that is after their last look at the channel, sends a Cancel.
class CancelAfterTheConnections final : public util::ThreadStarter {
  public:
    CancelAfterTheConnections(util::BroadcastSender<DownloadControl> sender, int connections)
        : sender_(std::move(sender)), connections_(connections) {}
    Result<std::thread> start(std::function<void()> work) override {
        if (starts_++ == 0) return util::system_threads()->start(std::move(work));
        return util::system_threads()->start([this, work = std::move(work)] {
            work();
            if (++ended_ == connections_) sender_.send(DownloadControl::Cancel);
        });
    }

  private:
    util::BroadcastSender<DownloadControl> sender_;
    const int connections_;
    std::atomic<int> starts_{0};
    std::atomic<int> ended_{0};
};

TEST_F(Rounds, ACancelAfterTheConnectionsLastLookIsNotLost) {
    server.route("/c.bin", test::Route::generated(kSize, kSeed));
    auto [channel, receiver] = util::broadcast_channel<DownloadControl>(10);
    MultiThreadDownloader downloader = downloader_with(kTwoRanges, clock);
    downloader.threads = std::make_shared<CancelAfterTheConnections>(channel, 2);

    const Result<void> ended =
        downloader.download(app.host, "t", server.url("/c.bin"), target, std::move(receiver));
    ASSERT_FALSE(ended.ok());
    EXPECT_EQ(ended.error(), "下载已取消");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(app.events->named(kCompletedEvent).empty());
}

TEST_F(Rounds, TheSpeedAfterAResumeCountsOnlyWhatCameAfterIt) {
    start(downloader_with(kTwoRanges, clock), crawling("/s.bin", 0));
    pause_between_rounds();
    sender->send(DownloadControl::Resume);
    ASSERT_TRUE(clock->wait_for_sleepers(1));  // the second round's reporter

    const std::size_t before = app.events->named(kProgressEvent).size();
    clock->advance(500ms);
    ASSERT_TRUE(app.events->wait_for(kProgressEvent, before + 1));
    const auto first = nlohmann::json::parse(app.events->named(kProgressEvent)[before].payload);
    // What the first round fetched is counted as downloaded, not as fetched in these 500 ms.
    EXPECT_GT(first["downloaded_size"].get<std::uint64_t>(), 0u);
    EXPECT_EQ(first["speed"], "0.0 B/s");
    EXPECT_TRUE(first["eta"].is_null());
}

// Starts threads like the system until the `refused`-th start (counting from 1), which fails.
class RefusingThreads final : public util::ThreadStarter {
  public:
    explicit RefusingThreads(int refused) : refused_(refused) {}
    Result<std::thread> start(std::function<void()> work) override {
        if (++starts_ == refused_) return fail("Resource temporarily unavailable");
        return util::system_threads()->start(std::move(work));
    }

  private:
    const int refused_;
    std::atomic<int> starts_{0};
};

TEST_F(Rounds, AThreadThatCannotStartFailsTheDownloadAndStopsTheRest) {
    const std::string url = crawling("/t.bin", 0);
    struct Case {
        const char* name;
        int refused;
    };
    for (const Case& c : {Case{"the reporter", 1}, Case{"the second connection", 3}}) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case: a download never takes over a file that is there.
        target = (folder / (std::string(c.name) + ".bin")).string();
        MultiThreadDownloader downloader = downloader_with(kTwoRanges, clock);
        downloader.threads = std::make_shared<RefusingThreads>(c.refused);
        auto [channel, receiver] = util::broadcast_channel<DownloadControl>(10);
        // Without the stop of the connection already running, this would take a minute.
        const Result<void> ended =
            downloader.download(app.host, "t", url, target, std::move(receiver));
        ASSERT_FALSE(ended.ok());
        EXPECT_EQ(ended.error(), "无法创建下载线程: Resource temporarily unavailable");
    }
}

TEST_F(Rounds, AJobThatCannotStartIsAnsweredAndLeavesNoEntry) {
    MultiThreadDownloader downloader = downloader_with(kTwoRanges, clock);
    downloader.threads = std::make_shared<RefusingThreads>(1);
    const Result<void> started =
        start_multi_thread_download(app.host, "j", crawling("/j.bin", 0), target, downloader);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "无法创建下载线程: Resource temporarily unavailable");
    EXPECT_FALSE(app.has_entry("j"));
    EXPECT_TRUE(server.log().for_path("/j.bin").empty());
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
