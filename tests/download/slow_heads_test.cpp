// Stops reach a worker whatever the server does: while a reply's head trickles in a line at a
// time and never ends, pause, resume, cancel and remove each end the worker, and no thread is
// left behind; such a head is given up after the stall limit, as a body that stops would be.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "download/commands.hpp"
#include "download/registry_access.hpp"
#include "download/task_json.hpp"
#include "engine_fixture.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Route;

// A guard against a hung test, far above the second a stop may take.
constexpr auto kLimit = 30s;

class SlowHeads : public ServedEngineTest {
  protected:
    void TearDown() override {
        // A worker still held by the server lets go once the server is gone.
        server_.reset();
        ServedEngineTest::TearDown();
    }

    void route_trickling(std::chrono::milliseconds every) {
        Route route = Route::generated(1024 * 1024);
        route.faults.trickle_head_ms = static_cast<std::uint64_t>(every.count());
        server_->route("/trickle", route);
    }
    std::string create() {
        auto id = create_download_task(host(), server_->url("/trickle"), std::nullopt,
                                       downloads_.string());
        EXPECT_TRUE(id.ok());
        return *id;
    }
    // Runs `command` once the server holds a new request of the task's in its trickling head.
    template <class Command>
    void when_a_head_trickles(Command command) {
        const std::size_t before = server_->log().count();
        command();
        ASSERT_TRUE(server_->log().wait_for_count(before + 1, kLimit));
    }
    DownloadStatus status(const std::string& id) { return find_task(tasks(), id)->status; }
};

TEST_F(SlowHeads, EveryStopReachesAWorkerWhoseHeadNeverEnds) {
    route_trickling(2s);
    services_->worker_http.stall_timeout = 10min;  // only a stop can end the worker
    const std::string id = create();
    when_a_head_trickles([&] { ASSERT_TRUE(start_download(host(), id).ok()); });

    // Each resume supersedes the run before it, which must end as well.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(pause_download(host(), id).ok());
        ASSERT_TRUE(resume_download(host(), id).ok());
    }
    ASSERT_TRUE(pause_download(host(), id).ok());
    EXPECT_TRUE(services_->transfers.wait_idle_for(kLimit))
        << services_->transfers.running() << " transfer threads still run";
    EXPECT_EQ(status(id), DownloadStatus::Paused);

    when_a_head_trickles([&] { ASSERT_TRUE(resume_download(host(), id).ok()); });
    ASSERT_TRUE(cancel_download(host(), id).ok());
    EXPECT_TRUE(services_->transfers.wait_idle_for(kLimit));
    EXPECT_EQ(status(id), DownloadStatus::Cancelled);
    EXPECT_FALSE(fs::exists(find_task(tasks(), id)->file_path));

    when_a_head_trickles([&] { ASSERT_TRUE(start_download(host(), id).ok()); });
    ASSERT_TRUE(remove_download_task(host(), id).ok());
    EXPECT_TRUE(services_->transfers.wait_idle_for(kLimit));
    EXPECT_FALSE(find_task(tasks(), id));
    EXPECT_FALSE(controls().map.contains(id));
    EXPECT_EQ(event_names().back(), "download_status_changed");  // the cancel's, not a failure's
}

TEST_F(SlowHeads, AHeadThatNeverEndsStallsLikeABody) {
    // Lines come three times as often as the stall limit, yet no head is ever whole.
    route_trickling(100ms);
    services_->worker_http.stall_timeout = 300ms;
    const std::string id = create();
    ASSERT_TRUE(start_download(host(), id).ok());
    ASSERT_TRUE(services_->transfers.wait_idle_for(2 * kLimit));
    EXPECT_EQ(status(id), DownloadStatus::Failed);
    EXPECT_TRUE(last_error_line().starts_with("下载失败: GET请求失败: 网络请求错误: "))
        << last_error_line();
    // Each attempt timed out: 5 s between HEAD attempts, 8 s between GET attempts.
    std::vector<util::Clock::duration> waits(4, 5s);
    waits.insert(waits.end(), 4, 8s);
    EXPECT_EQ(clock_->completed_sleeps(1s), waits);
}

}  // namespace
}  // namespace quorin::download::testing
