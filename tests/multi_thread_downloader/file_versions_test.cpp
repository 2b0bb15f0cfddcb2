// A multi-thread download completes only as one whole version of the server's file: every
// range names the version the download began with, and a reply from another version, one
// whose length cannot be read, or one that carries other bytes than the range it names, is
// never written as a part of it, while a short span of the range is; and the size of an
// encoded body is never taken for the file's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "download_fixture.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "support/answers_in_turn.hpp"
#include "support/manual_clock.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using namespace std::chrono_literals;
using test::FileChange;
using test::Validators;
using testing::DownloadTest;

constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kSize = 4 * kMiB;
constexpr std::uint64_t kSeed = 31;
// Two ranges of 2 MiB on two connections: the HEAD and the first range's GET see the first
// version, the second range's GET the second.
constexpr MultiThreadConfig kTwoRanges{.max_connections = 2, .min_chunk_size = kMiB};

struct VersionCase {
    const char* name;
    FileChange change;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class VersionChanges : public DownloadTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionChanges, ARangeOfAnotherVersionFailsTheDownload) {
    const VersionCase& c = GetParam();
    test::Route route = test::Route::generated(kSize, kSeed);
    route.change = c.change;
    server.route("/f", route);
    const std::string target = (folder / "f.bin").string();

    const Result<void> result = download(
        downloader_with(kTwoRanges, std::make_shared<test::ManualClock>(1s)), "/f", target);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "下载期间服务器上的文件已改变");
    EXPECT_TRUE(app.events->named(kCompletedEvent).empty());
    for (const test::Request& request : server.log().for_path("/f")) {
        if (request.method != "GET") continue;
        EXPECT_EQ(request.headers.get("If-Range"), c.change.validators == Validators::Strong
                                                       ? std::optional<std::string>("\"v1\"")
                                                       : std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionChanges,
    ::testing::Values(VersionCase{"AnotherETag", {.after = 2}},
                      VersionCase{"AnotherETagFromAServerThatIgnoresIfRange",
                                  {.after = 2, .ignores_if_range = true}},
                      VersionCase{"AnotherWeakETag", {.after = 2, .validators = Validators::Weak}},
                      VersionCase{"AnotherSizeWithoutValidators",
                                  {.after = 2, .size = 5 * kMiB, .validators = Validators::None}}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// A download of one range, behind one address where two back ends of one size answer in
// turn: A, with the file the download began with (ETag "A"), and B, with another version. A
// whole 200 of B is as much another version as a part of it is: never written, whole or cut,
// it fails the download.
constexpr std::uint64_t kSmall = 100'000;  // under the least range size: one range
constexpr std::uint64_t kOtherSeed = 32;

test::Route back_end(std::uint64_t size, std::uint64_t seed, const char* etag) {
    test::Route route = test::Route::generated(size, seed);
    route.headers.add("ETag", etag);
    return route;
}

struct BackEndCase {
    const char* name;
    std::uint64_t size;
    bool head_offers_ranges;  // else the HEAD leaves out Accept-Ranges, which A's GETs honour
    std::optional<std::uint64_t> b_cut_after;  // B's whole file closes after so many bytes
};

void PrintTo(const BackEndCase& c, std::ostream* out) { *out << c.name; }

class TwoBackEnds : public DownloadTest, public ::testing::WithParamInterface<BackEndCase> {};

TEST_P(TwoBackEnds, AWholeFileOfTheOtherVersionFailsTheDownload) {
    const BackEndCase& c = GetParam();
    test::Route head = back_end(c.size, kSeed, "\"A\"");
    if (!c.head_offers_ranges) head.ranges = test::Ranges::Unsupported;
    test::Route a_cut = back_end(c.size, kSeed, "\"A\"");
    a_cut.faults.close_after = 40'000;
    // B knows nothing of A's validator: to If-Range "A" it sends its whole file.
    test::Route b = back_end(c.size, kOtherSeed, "\"B\"");
    if (c.b_cut_after) b.faults.close_after = *c.b_cut_after;
    server.route("/f",
                 test::answers_in_turn(head, {test::always(a_cut), test::always(b),
                                              test::always(back_end(c.size, kSeed, "\"A\""))}));
    const std::string target = (folder / "f.bin").string();

    const Result<void> result =
        download(downloader_with({}, std::make_shared<test::ManualClock>(1s)), "/f", target);
    ASSERT_FALSE(result.ok()) << "completed with " << testing::file_sha256(target) << ", "
                              << test::pattern_sha256(kSeed, c.size) << " being A's";
    EXPECT_EQ(result.error(), "下载期间服务器上的文件已改变");
    EXPECT_TRUE(app.events->named(kCompletedEvent).empty());
    for (const test::Request& request : server.log().for_path("/f")) {
        if (request.method != "GET") continue;
        EXPECT_EQ(request.headers.get("If-Range"), "\"A\"");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoBackEnds,
    ::testing::Values(BackEndCase{"CutUnderTheLeastRangeSize", kSmall, true, 20'000},
                      BackEndCase{"CutBehindAHeadWithoutRanges", kSize, false, 20'000},
                      BackEndCase{"WholeUnderTheLeastRangeSize", kSmall, true, std::nullopt}),
    [](const ::testing::TestParamInfo<BackEndCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, ARangeWhoseLengthCannotBeReadIsNotTaken) {
    test::Route route = test::Route::generated(kSize, kSeed);
    route.faults.announced_length = "18446744073709551616";
    route.faults.head_announced_length = std::to_string(kSize);
    server.route("/f", route);
    const std::string target = (folder / "f.bin").string();

    const Result<void> result =
        download(downloader_with({.max_retries = 0}, util::steady_clock()), "/f", target);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "部分分块下载失败");
    EXPECT_TRUE(app.events->named(kCompletedEvent).empty());
}

// The first GET gets `first`, every later one the file as an honest server sends it.
struct FirstAnswerCase {
    const char* name;
    test::Route file;  // the HEAD's and the honest answer
    test::Answer first;
};

void PrintTo(const FirstAnswerCase& c, std::ostream* out) { *out << c.name; }

class FirstAnswers : public DownloadTest, public ::testing::WithParamInterface<FirstAnswerCase> {};

TEST_P(FirstAnswers, CompleteWithTheFilesOwnBytes) {
    const FirstAnswerCase& c = GetParam();
    server.route("/f", test::answers_in_turn(c.file, {c.first, test::always(c.file)}));
    const std::string target = (folder / "f.bin").string();

    const Result<void> result = download(
        downloader_with(kTwoRanges, std::make_shared<test::ManualClock>(1s)), "/f", target);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(testing::file_sha256(target), test::pattern_sha256(kSeed, kSize));
}

// The file's own bytes under a Content-Encoding that names no coding.
test::Route labelled(const char* coding) {
    test::Route route = test::Route::generated(kSize, kSeed);
    route.headers.add("Content-Encoding", coding);
    return route;
}

// A 206 that names the asked range's first 1,000 bytes and carries them, then 5,000 more.
test::Route short_span_running_past_its_end(const test::Request& request) {
    const test::ByteRange asked = test::asked_range(request, kSize);
    test::Route route =
        test::partial_reply({asked.first, asked.first + 999}, kSeed, std::to_string(kSize));
    route.body =
        test::Body::bytes(test::pattern_bytes(kSeed, asked.first, 1000) + std::string(5000, 'z'));
    route.length = test::Length::Chunked;
    return route;
}

test::Route mirror(const char* date) {
    test::Route route = test::Route::generated(kSize, kSeed);
    route.headers.add("ETag", "\"same\"");
    route.headers.add("Last-Modified", date);
    return route;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstAnswers,
    ::testing::Values(
        FirstAnswerCase{"AGzipEncodedRange", test::Route::generated(kSize, kSeed),
                        test::range_carrying(test::Body::filled(98'304, 'z'), kSize, "gzip")},
        FirstAnswerCase{"AGzipEncodedRangeOfTheRangesLength", test::Route::generated(kSize, kSeed),
                        test::range_carrying(test::Body::filled(2 * kMiB, 'z'), kSize, "gzip")},
        FirstAnswerCase{"ARangeWhoseLengthIsNotItsSpans", test::Route::generated(kSize, kSeed),
                        test::range_carrying(test::Body::filled(kMiB, 'z'), kSize)},
        // Only the bytes a short span names are written, however many it carries.
        FirstAnswerCase{"AShortSpanThatRunsPastItsEnd", test::Route::generated(kSize, kSeed),
                        short_span_running_past_its_end},
        // Labels that servers send for "no coding" leave the bytes the file's own.
        FirstAnswerCase{"PlainBytesLabelledNone", labelled("none"), test::always(labelled("none"))},
        FirstAnswerCase{"PlainBytesLabelledBinaryInAList", labelled("Binary, identity"),
                        test::always(labelled("Binary, identity"))},
        // A strong ETag names the version whatever the date of the mirror that answers.
        FirstAnswerCase{"MirrorsWithOneStrongETagAndDatesOfTheirOwn",
                        mirror("Mon, 01 Jan 2024 00:00:00 GMT"),
                        test::always(mirror("Tue, 02 Jan 2024 00:00:00 GMT"))}),
    [](const ::testing::TestParamInfo<FirstAnswerCase>& info) {
        return std::string(info.param.name);
    });

// A server may answer a range with fewer bytes than asked. Each such span that ends where its
// Content-Range says is progress: the rest of the chunk is asked for at once, with no wait and
// no retry spent, however many spans a chunk takes.
struct SpanCase {
    const char* name;
    std::uint64_t size;
    std::uint64_t span;
};

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class ShortSpans : public DownloadTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(ShortSpans, CompleteWithoutWaitsOrRetries) {
    const SpanCase& c = GetParam();
    test::Route route = test::Route::generated(c.size, kSeed);
    route.faults.span_bytes = c.span;
    server.route("/f", route);
    const std::string target = (folder / "f.bin").string();
    auto clock = std::make_shared<test::ManualClock>(1s);

    // One retry would be spent after the first span if spans counted as failures.
    const Result<void> result = download(downloader_with({.max_retries = 1}, clock), "/f", target);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(testing::file_sha256(target), test::pattern_sha256(kSeed, c.size));
    EXPECT_TRUE(clock->completed_sleeps(1s).empty());
    // Every range was asked once: each span's rest, never a span again.
    std::vector<std::string> ranges = ranges_requested("/f");
    std::ranges::sort(ranges);
    EXPECT_EQ(std::ranges::adjacent_find(ranges), ranges.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortSpans,
    ::testing::Values(SpanCase{"ThreeMiBInSpansOf512KiB", 3 * kMiB, 512 * 1024},
                      SpanCase{"TwoMiBAndFiveBytesInSpansOfOneMiBLessOne", 2 * kMiB + 5, kMiB - 1},
                      SpanCase{"OneMiBAndOneByteInSpansOf64000", kMiB + 1, 64'000}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

// A HEAD whose body would be encoded gives the size of that encoding, not of the file: no
// range is asked on it, so no file of that size is ever made from the file's plain bytes (the
// server here would answer each range with the file's plain bytes, of no stated total).
TEST_F(DownloadTest, AnEncodedHeadGivesNoSizeOfTheFile) {
    constexpr std::uint64_t kEncodedSize = 3 * kMiB;
    test::Route head = test::Route::generated(kEncodedSize, 5);
    head.headers.add("Content-Encoding", "gzip");
    server.route("/f", test::answers_in_turn(head, {[](const test::Request& request) {
                                                 return test::partial_reply(
                                                     test::asked_range(request, kSize), kSeed, "*");
                                             }}));
    const std::string target = (folder / "f.bin").string();

    const Result<void> result =
        download(downloader_with({}, std::make_shared<test::ManualClock>(1s)), "/f", target);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "无法获取文件大小");
    EXPECT_TRUE(ranges_requested("/f").empty());
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
