#include "multi_thread_downloader/progress_meter.hpp"

#include <gtest/gtest.h>

#include "util/speed_text.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(EtaText, HasThreeForms) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0s"},          {59, "59s"},
        {60, "1m 0s"},      {125, "2m 5s"},
        {3599, "59m 59s"},  {3600, "1h 0m 0s"},
        {3725, "1h 2m 5s"}, {18446744073709551615ull, "5124095576030431h 0m 15s"},
    };
    for (const auto& [secs, text] : cases) EXPECT_EQ(eta_text(secs), text) << secs;
}

TEST(SpeedText, StepsBy1024UpToGigabytes) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0.0 B/s"},
        {1023, "1023.0 B/s"},
        {1024, "1.0 KB/s"},
        {1048575, "1024.0 KB/s"},
        {1572864, "1.5 MB/s"},
        {1677721, "1.6 MB/s"},
        {2199023255552ull, "2048.0 GB/s"},
    };
    for (const auto& [speed, text] : cases)
        EXPECT_EQ(util::speed_text(static_cast<double>(speed)), text) << speed;
}

TEST(ProgressJson, WritesTheKeysInOrderCompactly) {
    const MultiThreadProgress progress{.task_id = "t\"1",
                                       .total_size = 200,
                                       .downloaded_size = 75,
                                       .progress = 37.5,
                                       .speed = "1.0 KB/s",
                                       .active_connections = 3,
                                       .eta = "2m 5s"};
    EXPECT_EQ(progress_json(progress),
              R"({"task_id":"t\"1","total_size":200,"downloaded_size":75,"progress":37.5,)"
              R"("speed":"1.0 KB/s","active_connections":3,"eta":"2m 5s"})");
    MultiThreadProgress done = progress;
    done.progress = 100.0;
    done.eta.reset();
    EXPECT_NE(progress_json(done).find(R"("progress":100.0,)"), std::string::npos);
    EXPECT_NE(progress_json(done).find(R"("eta":null})"), std::string::npos);
}

TEST(ProgressMeter, AveragesTheLastTenSamples) {
    const auto start = Clock::time_point{} + 1h;
    ProgressMeter meter("t", 88388608, start);
    auto now = start;
    for (int i = 0; i < 9; ++i) {
        now += 500ms;
        const MultiThreadProgress idle =
            meter.cycle({.downloaded = 0, .active = 8, .all_completed = false}, now);
        EXPECT_EQ(idle.speed, "0.0 B/s");
        EXPECT_FALSE(idle.eta.has_value());
        EXPECT_EQ(idle.progress, 0.0);
        EXPECT_EQ(idle.active_connections, 8u);
    }
    // One 8 MiB range handed back within half a second: a sample of 16 MiB/s, a mean of a tenth.
    now += 500ms;
    const MultiThreadProgress after =
        meter.cycle({.downloaded = 8388608, .active = 7, .all_completed = false}, now);
    EXPECT_EQ(after.speed, "1.6 MB/s");
    EXPECT_EQ(after.eta, "47s");  // 80,000,000 bytes left at 1,677,721 B/s
    EXPECT_EQ(after.downloaded_size, 8388608u);

    // Ten more idle cycles push the sample out of the window.
    MultiThreadProgress later = after;
    for (int i = 0; i < 10; ++i) {
        now += 500ms;
        later = meter.cycle({.downloaded = 8388608, .active = 7, .all_completed = false}, now);
    }
    EXPECT_EQ(later.speed, "0.0 B/s");
    EXPECT_FALSE(later.eta.has_value());
    EXPECT_EQ(later.active_connections, 7u);
}

TEST(ProgressMeter, NoTimePassedAddsNoSample) {
    const auto start = Clock::time_point{} + 1h;
    ProgressMeter meter("t", 1000, start);
    const MultiThreadProgress same_instant =
        meter.cycle({.downloaded = 500, .active = 1, .all_completed = false}, start);
    EXPECT_EQ(same_instant.speed, "0.0 B/s");
    EXPECT_FALSE(same_instant.eta.has_value());
    EXPECT_EQ(same_instant.progress, 50.0);
}

TEST(ProgressMeter, HugeRatesSaturateInsteadOfOverflowing) {
    const auto start = Clock::time_point{} + 1h;
    const std::uint64_t total = 18446744073709551615ull;
    ProgressMeter meter("t", total, start);
    // Nearly the whole range in one nanosecond, ten times over: samples and their sum are huge.
    std::uint64_t downloaded = 0;
    auto now = start;
    MultiThreadProgress progress;
    for (int i = 0; i < 10; ++i) {
        downloaded += total / 11;
        now += 1ns;
        progress =
            meter.cycle({.downloaded = downloaded, .active = 1, .all_completed = false}, now);
    }
    EXPECT_EQ(progress.speed, util::speed_text(18446744073709551615.0));
    EXPECT_EQ(progress.eta, "0s");
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
