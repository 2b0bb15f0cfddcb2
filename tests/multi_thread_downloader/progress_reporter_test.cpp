#include "multi_thread_downloader/progress_reporter.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "recording_host.hpp"
#include "support/manual_clock.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using namespace std::chrono_literals;
using testing::RecordingHost;

std::shared_ptr<ChunkList> list_of(std::vector<ChunkInfo> chunks) {
    auto list = std::make_shared<ChunkList>();
    list->chunks = std::move(chunks);
    return list;
}

class ProgressReporter : public ::testing::Test {
  protected:
    // Runs one cycle: lets the reporter's 500 ms wait pass and waits for its event.
    std::string cycle_payload(std::size_t number) {
        EXPECT_TRUE(clock.wait_for_sleepers(1));
        clock.advance(500ms);
        EXPECT_TRUE(app.events->wait_for(kProgressEvent, number));
        return app.events->named(kProgressEvent).at(number - 1).payload;
    }
    nlohmann::json cycle(std::size_t number) {
        return nlohmann::json::parse(cycle_payload(number));
    }

    RecordingHost app;
    test::ManualClock clock;
};

TEST_F(ProgressReporter, ReportsEachCycleAndEndsAfterTheCycleThatFindsAllCompleted) {
    auto list = list_of({{.index = 0,
                          .start = 0,
                          .end = 99,
                          .downloaded = 0,
                          .retry_count = 0,
                          .status = ChunkStatus::Downloading},
                         {.index = 1,
                          .start = 100,
                          .end = 199,
                          .downloaded = 0,
                          .retry_count = 0,
                          .status = ChunkStatus::Pending}});
    std::jthread reporter([&](std::stop_token stop) {
        ProgressMeter meter("task", 200, clock.now());
        progress_reporter(*app.events, meter, list, clock, stop);
    });

    EXPECT_EQ(cycle_payload(1),
              R"({"task_id":"task","total_size":200,"downloaded_size":0,"progress":0.0,)"
              R"("speed":"0.0 B/s","active_connections":1,"eta":null})");
    {
        std::lock_guard lock(list->mutex);
        list->chunks[0] = {.index = 0,
                           .start = 0,
                           .end = 99,
                           .downloaded = 100,
                           .retry_count = 0,
                           .status = ChunkStatus::Completed};
        list->chunks[1].status = ChunkStatus::Downloading;
    }
    const nlohmann::json second = cycle(2);
    EXPECT_EQ(second["downloaded_size"], 100);
    EXPECT_EQ(second["progress"], 50.0);
    EXPECT_EQ(second["speed"], "100.0 B/s");  // samples 0 and 200 B/s
    EXPECT_EQ(second["eta"], "1s");
    EXPECT_EQ(second["active_connections"], 1);
    {
        std::lock_guard lock(list->mutex);
        list->chunks[1] = {.index = 1,
                           .start = 100,
                           .end = 199,
                           .downloaded = 100,
                           .retry_count = 0,
                           .status = ChunkStatus::Completed};
    }
    const nlohmann::json last = cycle(3);
    EXPECT_EQ(last["progress"], 100.0);
    reporter.join();  // ends by itself
    EXPECT_EQ(app.events->named(kProgressEvent).size(), 3u);
}

TEST_F(ProgressReporter, AnEmptyListGivesOneEventAndTheEnd) {
    std::jthread reporter([&](std::stop_token stop) {
        ProgressMeter meter("e", 10, clock.now());
        progress_reporter(*app.events, meter, list_of({}), clock, stop);
    });
    const nlohmann::json only = cycle(1);
    EXPECT_EQ(only["downloaded_size"], 0);
    EXPECT_EQ(only["active_connections"], 0);
    EXPECT_EQ(only["speed"], "0.0 B/s");
    EXPECT_TRUE(only["eta"].is_null());
    reporter.join();
}

TEST_F(ProgressReporter, AStopAtTheWaitEndsItWithoutAnotherEvent) {
    auto list = list_of({{.index = 0,
                          .start = 0,
                          .end = 9,
                          .downloaded = 0,
                          .retry_count = 0,
                          .status = ChunkStatus::Downloading}});
    std::jthread reporter([&](std::stop_token stop) {
        ProgressMeter meter("s", 10, clock.now());
        progress_reporter(*app.events, meter, list, clock, stop);
    });
    (void)cycle(1);
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    reporter.request_stop();
    reporter.join();
    clock.advance(10s);
    EXPECT_EQ(app.events->named(kProgressEvent).size(), 1u);
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
