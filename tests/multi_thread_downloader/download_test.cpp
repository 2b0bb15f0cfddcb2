// Whole downloads over HTTP/1.1 against the loopback server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "download_fixture.hpp"
#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "support/manual_clock.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using namespace std::chrono_literals;
using testing::DownloadTest;
using testing::file_sha256;
using testing::read_file;

constexpr std::uint64_t kSeed = 11;

TEST_F(DownloadTest, StartFetchesEveryPlannedRangeByteExact) {
    constexpr std::uint64_t size = 10485765;  // 9 ranges of the default plan
    server.route("/file.bin", test::Route::generated(size, kSeed));
    const std::string target = (folder / "deep" / "er" / "file.bin").string();

    ASSERT_TRUE(
        start_multi_thread_download(app.host, "job-1", server.url("/file.bin"), target).ok());
    ASSERT_EQ(app.events->wait_for_outcome(), kCompletedEvent);
    ASSERT_TRUE(app.wait_until_no_entry("job-1"));

    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, size));
    EXPECT_EQ(app.events->named(kCompletedEvent).at(0).payload, "\"job-1\"");
    std::set<std::string> expected;
    for (const ChunkInfo& chunk : plan_chunks(MultiThreadConfig{}, size))
        expected.insert("bytes=" + std::to_string(chunk.start) + "-" + std::to_string(chunk.end));
    const auto ranges = ranges_requested("/file.bin");
    EXPECT_EQ(std::set<std::string>(ranges.begin(), ranges.end()), expected);
    EXPECT_EQ(ranges.size(), expected.size());
}

TEST_F(DownloadTest, AServerWithoutRangesGetsOneRequestForTheWholeFile) {
    constexpr std::uint64_t size = 3 * 1048576 + 5;
    test::Route route = test::Route::generated(size, kSeed);
    route.ranges = test::Ranges::Unsupported;
    server.route("/plain.bin", route);
    const std::string target = (folder / "plain.bin").string();

    const auto downloader = downloader_with({}, util::steady_clock());
    ASSERT_TRUE(download(downloader, "/plain.bin", target).ok());
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, size));
    EXPECT_EQ(ranges_requested("/plain.bin"), std::vector<std::string>{"bytes=0-3145732"});
}

// A route whose range `failing` breaks as `broken` for its first `times` requests.
test::RouteHandler failing_range(std::uint64_t size, std::string failing, int times,
                                 std::function<void(test::Route&)> broken) {
    auto count = std::make_shared<std::atomic<int>>(0);
    return [=](const test::Request& request) {
        test::Route route = test::Route::generated(size, kSeed);
        if (request.method == "GET" &&
            request.headers.get("Range").value_or("").starts_with(failing) &&
            (times < 0 || count->fetch_add(1) < times))
            broken(route);
        return route;
    };
}

TEST_F(DownloadTest, ARangeCutOffMidwayResumesFromWhatWasWritten) {
    constexpr std::uint64_t size = 5000000;  // 5 ranges of 1 MiB
    constexpr std::uint64_t third_start = 2 * 1048576;
    server.route("/cut.bin", failing_range(size, "bytes=" + std::to_string(third_start) + "-", 1,
                                           [](test::Route& r) { r.faults.close_after = 300000; }));
    auto clock = std::make_shared<test::ManualClock>(1s);
    const std::string target = (folder / "cut.bin").string();

    ASSERT_TRUE(download(downloader_with({}, clock), "/cut.bin", target).ok());
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, size));

    std::vector<std::uint64_t> third_starts;
    for (const std::string& range : ranges_requested("/cut.bin")) {
        const std::uint64_t start = std::stoull(range.substr(6));
        if (start >= third_start && start < third_start + 1048576) third_starts.push_back(start);
    }
    ASSERT_EQ(third_starts.size(), 2u);
    EXPECT_EQ(third_starts[0], third_start);
    // Only bytes already written are skipped; fewer than one write block can be lost.
    EXPECT_LE(third_starts[1], third_start + 300000);
    EXPECT_GT(third_starts[1], third_start + 300000 - 8192);
    EXPECT_EQ(clock->completed_sleeps(1s), std::vector<util::Clock::duration>{1s});
}

TEST_F(DownloadTest, ARangeThatFailsAFewTimesRecoversAfterGrowingWaits) {
    constexpr std::uint64_t size = 2 * 1048576;
    server.route("/flaky.bin",
                 failing_range(size, "bytes=1048576-", 3, [](test::Route& r) { r.status = 503; }));
    auto clock = std::make_shared<test::ManualClock>(1s);
    const std::string target = (folder / "flaky.bin").string();

    ASSERT_TRUE(download(downloader_with({}, clock), "/flaky.bin", target).ok());
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, size));
    EXPECT_EQ(clock->completed_sleeps(1s), (std::vector<util::Clock::duration>{1s, 2s, 3s}));
}

TEST_F(DownloadTest, ARangeThatFailsForGoodEndsTheJobWithTheErrorEvent) {
    constexpr std::uint64_t size = 4 * 1048576;
    server.route("/broken.bin",
                 failing_range(size, "bytes=2097152-", -1, [](test::Route& r) { r.status = 500; }));
    auto clock = std::make_shared<test::ManualClock>(1s);
    const std::string target = (folder / "broken.bin").string();
    auto [sender, receiver] = util::broadcast_channel<DownloadControl>(10);
    {
        auto registry = app.host.multi_thread_controls;
        std::lock_guard lock(registry->mutex);
        registry->map.insert_or_assign("job-x", sender);
    }

    multi_thread_download_job(app.host, "job-x", server.url("/broken.bin"), target,
                              downloader_with({}, clock), std::move(receiver));

    const auto errors = app.events->named(kErrorEvent);
    ASSERT_EQ(errors.size(), 1u);
    const auto inner =
        nlohmann::json::parse(nlohmann::json::parse(errors[0].payload).get<std::string>());
    EXPECT_EQ(inner, (nlohmann::json{{"task_id", "job-x"}, {"error", "部分分块下载失败"}}));
    EXPECT_TRUE(app.events->named(kCompletedEvent).empty());
    EXPECT_FALSE(app.has_entry("job-x"));
    const auto ranges = ranges_requested("/broken.bin");
    EXPECT_EQ(std::count(ranges.begin(), ranges.end(), "bytes=2097152-3145727"),
              6);  // 1 + 5 retries
    EXPECT_EQ(clock->completed_sleeps(1s),
              (std::vector<util::Clock::duration>{1s, 2s, 3s, 4s, 5s}));
    // The ranges that did arrive are in place.
    EXPECT_EQ(read_file(target).substr(0, 1048576), test::pattern_bytes(kSeed, 0, 1048576));
}

struct ProbeCase {
    const char* name;
    std::function<test::Route()> route;
    const char* error;
};

TEST_F(DownloadTest, AFailedProbeLeavesAnExistingFileUntouched) {
    const ProbeCase cases[] = {
        {"404 with a length",
         [] {
             test::Route route = test::Route::generated(5000, kSeed);
             route.status = 404;
             return route;
         },
         "获取文件信息失败，状态码: 404 Not Found"},
        {"no length",
         [] {
             test::Route route = test::Route::generated(5000, kSeed);
             route.head = test::Head::WithoutLength;
             return route;
         },
         "无法获取文件大小"},
        {"length 0", [] { return test::Route::text(""); }, "无法获取文件大小"},
    };
    const auto downloader = downloader_with({}, util::steady_clock());
    for (const ProbeCase& c : cases) {
        server.route("/probe", c.route());
        const std::string target = (folder / "kept.txt").string();
        std::ofstream(target) << "keep me";
        const Result<void> result = download(downloader, "/probe", target);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
        EXPECT_EQ(read_file(target), "keep me") << c.name;
        EXPECT_TRUE(ranges_requested("/probe").empty()) << c.name;
    }
}

TEST_F(DownloadTest, RepliesOtherThanTheRangeAskedForAreNeverWritten) {
    const std::pair<const char*, test::Ranges> cases[] = {
        {"206 of another range", test::Ranges::WrongStart},
        {"200 for a range that is not the whole file", test::Ranges::AnswerFull},
    };
    constexpr std::uint64_t size = 3 * 1048576;
    const auto downloader = downloader_with({.max_retries = 0}, util::steady_clock());
    for (const auto& [name, ranges] : cases) {
        test::Route route = test::Route::generated(size, kSeed);
        route.ranges = ranges;
        server.route("/odd.bin", route);
        // A file of its own for each case: a download never takes over a file that is there.
        const std::string target = (folder / (std::string(name) + ".bin")).string();

        const Result<void> result = download(downloader, "/odd.bin", target);
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error(), "部分分块下载失败") << name;
        EXPECT_EQ(read_file(target), std::string(size, '\0')) << name;
    }
}

TEST_F(DownloadTest, ABodyLongerThanTheAnnouncedFileIsNotWrittenPastItsEnd) {
    // The HEAD announces 5000 bytes; the GET answers 200 with 9000 and no length.
    test::RouteHandler grown = [](const test::Request& request) {
        test::Route route = test::Route::generated(request.method == "HEAD" ? 5000 : 9000, kSeed);
        route.ranges = test::Ranges::Unsupported;
        if (request.method == "GET") route.length = test::Length::Absent;
        return route;
    };
    server.route("/grown.bin", grown);
    const std::string target = (folder / "grown.bin").string();
    const Result<void> result =
        download(downloader_with({.max_retries = 0}, util::steady_clock()), "/grown.bin", target);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(std::filesystem::file_size(target), 5000u);
}

TEST_F(DownloadTest, ASlowButMovingBodyOutlastsTheStallLimit) {
    // 96 KiB at 32 KiB/s takes about 3 s, three times the limit, and still completes.
    constexpr std::uint64_t size = 96 * 1024;
    test::Route route = test::Route::generated(size, kSeed);
    route.faults.bytes_per_second = 32 * 1024;
    server.route("/slow.bin", route);
    const std::string target = (folder / "slow.bin").string();
    auto clock = std::make_shared<test::ManualClock>(1s);

    ASSERT_TRUE(download(downloader_with({.timeout_seconds = 1}, clock), "/slow.bin", target).ok());
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, size));
    EXPECT_TRUE(clock->completed_sleeps(1s).empty());  // no attempt failed
}

TEST_F(DownloadTest, AStalledBodyFailsTheAttemptAndTheRetryFinishesIt) {
    constexpr std::uint64_t size = 64 * 1024;
    server.route("/stall.bin", failing_range(size, "bytes=0-", 1,
                                             [](test::Route& r) { r.faults.stall_after = 20000; }));
    const std::string target = (folder / "stall.bin").string();
    auto clock = std::make_shared<test::ManualClock>(1s);

    ASSERT_TRUE(
        download(downloader_with({.timeout_seconds = 1}, clock), "/stall.bin", target).ok());
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, size));
    EXPECT_EQ(clock->completed_sleeps(1s), std::vector<util::Clock::duration>{1s});
}

TEST(ErrorEventPayload, StaysValidJsonWhateverTheTexts) {
    const std::string payload = error_event_payload("id \"1\" \\", "bad \"reply\"\n\\");
    const std::string inner = nlohmann::json::parse(payload).get<std::string>();
    EXPECT_EQ(inner, R"({"task_id": "id \"1\" \\", "error": "bad \"reply\"\n\\"})");
    const auto object = nlohmann::json::parse(inner);
    EXPECT_EQ(object["task_id"], "id \"1\" \\");
    EXPECT_EQ(object["error"], "bad \"reply\"\n\\");
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
