// A pause or cancel reaches a multi-thread download whatever its server does: while the
// probe's head or the ranges' heads trickle in a line at a time and never end, the cancel ends
// every thread of the download and its error event says so, and a pause ends the probe.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "download_fixture.hpp"
#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "support/manual_clock.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using namespace std::chrono_literals;
using testing::DownloadTest;

// A guard against a hung test, far above the second a cancel may take.
constexpr auto kLimit = 30s;

// Starts threads like the system and counts those whose work has not ended.
class CountedThreads final : public util::ThreadStarter {
  public:
    Result<std::thread> start(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        Result<std::thread> started = util::system_threads()->start([this, work = std::move(work)] {
            work();
            std::lock_guard lock(mutex_);
            --running_;
            ended_.notify_all();
        });
        if (!started) {
            std::lock_guard lock(mutex_);
            --running_;
        }
        return started;
    }
    // False when threads still run after `limit`.
    bool wait_until_none(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, limit, [&] { return running_ == 0; });
    }
    int running() {
        std::lock_guard lock(mutex_);
        return running_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
};

struct TrickleCase {
    const char* name;
    bool probe_trickles;   // else only the ranges' GETs
    std::size_t requests;  // held by the server when the cancel comes
};

TEST_F(DownloadTest, ACancelEndsEveryThreadWhileHeadsTrickle) {
    const TrickleCase cases[] = {
        {"the probe's head", true, 1},
        {"the ranges' heads", false, 5},  // the HEAD and four ranges of 1 MiB
    };
    for (const TrickleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool probe_trickles = c.probe_trickles;
        test::TestServer trickling;
        trickling.route("/t", [probe_trickles](const test::Request& request) {
            test::Route route = test::Route::generated(4 * 1048576);
            if (probe_trickles || request.method == "GET") route.faults.trickle_head_ms = 2000;
            return route;
        });
        auto threads = std::make_shared<CountedThreads>();
        // Only the cancel may end the download: no time limit of the client's comes first.
        MultiThreadDownloader downloader =
            downloader_with({.timeout_seconds = 600}, std::make_shared<test::ManualClock>(1s));
        downloader.threads = threads;
        testing::RecordingHost recorded;
        const std::string target = (folder / "t.bin").string();

        ASSERT_TRUE(
            start_multi_thread_download(recorded.host, "t", trickling.url("/t"), target, downloader)
                .ok());
        ASSERT_TRUE(trickling.log().wait_for_count(c.requests, kLimit));
        ASSERT_TRUE(cancel_multi_thread_download(recorded.host, "t").ok());

        ASSERT_EQ(recorded.events->wait_for_outcome(kLimit), kErrorEvent);
        const auto error = nlohmann::json::parse(
            nlohmann::json::parse(recorded.events->named(kErrorEvent).at(0).payload)
                .get<std::string>());
        EXPECT_EQ(error.at("error"), "下载已取消");
        EXPECT_TRUE(threads->wait_until_none(kLimit)) << threads->running() << " threads still run";
        EXPECT_FALSE(std::filesystem::exists(target));
        // Whatever is still held lets go before the next case and the end of the test.
        trickling.stop();
        ASSERT_TRUE(threads->wait_until_none(120s));
    }
}

// A pause ends a trickling probe at once, as a cancel does, and the resume probes anew: only
// the first HEAD trickles, and a probe that went on after the pause would hold the download
// until the client's limit of ten minutes.
TEST_F(DownloadTest, APauseEndsATricklingProbeAndTheResumeProbesAnew) {
    constexpr std::uint64_t kSize = 1048576;
    test::Route route = test::Route::generated(kSize, 3);
    route.faults.trickle_head_ms = 200;
    route.faults.faulty_requests = 1;
    server.route("/t", route);
    MultiThreadDownloader downloader =
        downloader_with({.timeout_seconds = 600}, std::make_shared<test::ManualClock>(1s));
    testing::RecordingHost recorded;
    const std::string target = (folder / "t.bin").string();

    ASSERT_TRUE(
        start_multi_thread_download(recorded.host, "t", server.url("/t"), target, downloader).ok());
    ASSERT_TRUE(server.log().wait_for_count(1, kLimit));
    ASSERT_TRUE(pause_multi_thread_download(recorded.host, "t").ok());
    ASSERT_TRUE(resume_multi_thread_download(recorded.host, "t").ok());

    ASSERT_EQ(recorded.events->wait_for_outcome(kLimit), kCompletedEvent);
    EXPECT_EQ(testing::file_sha256(target), test::pattern_sha256(3, kSize));
    const std::vector<test::Request> requests = server.log().for_path("/t");
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].method, "HEAD");
    EXPECT_TRUE(recorded.wait_until_no_entry("t"));
}

TEST_F(DownloadTest, ARangeWhoseHeadNeverEndsStallsLikeABody) {
    // Lines come four times a second, yet no head is ever whole within the limit of a second.
    server.route("/t", [](const test::Request& request) {
        test::Route route = test::Route::generated(1048576);
        if (request.method == "GET") route.faults.trickle_head_ms = 250;
        return route;
    });
    testing::RecordingHost recorded;
    MultiThreadDownloader downloader = downloader_with({.timeout_seconds = 1, .max_retries = 0},
                                                       std::make_shared<test::ManualClock>(1s));
    ASSERT_TRUE(start_multi_thread_download(recorded.host, "t", server.url("/t"),
                                            (folder / "t.bin").string(), downloader)
                    .ok());
    ASSERT_EQ(recorded.events->wait_for_outcome(kLimit), kErrorEvent);
    EXPECT_TRUE(recorded.wait_until_no_entry("t"));
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
