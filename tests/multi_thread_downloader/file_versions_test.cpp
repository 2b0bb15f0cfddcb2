// A multi-thread download completes only as one whole version of the server's file: every
// range names the version the download began with, and a reply from another version, one
// whose length cannot be read, or one that carries other bytes than the range it names, is
// never written as a part of it.
#include <gtest/gtest.h>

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
        // A strong ETag names the version whatever the date of the mirror that answers.
        FirstAnswerCase{"MirrorsWithOneStrongETagAndDatesOfTheirOwn",
                        mirror("Mon, 01 Jan 2024 00:00:00 GMT"),
                        test::always(mirror("Tue, 02 Jan 2024 00:00:00 GMT"))}),
    [](const ::testing::TestParamInfo<FirstAnswerCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace quorin::multi_thread_downloader
