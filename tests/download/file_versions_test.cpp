// A Completed download is one whole version of the server's file: a continuation that the
// server answers from another version starts the file over, and a length that cannot be
// trusted never lets a short or overlong body pass for the whole file. Against the real
// loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/registry_access.hpp"
#include "download/task_json.hpp"
#include "engine_fixture.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;
using test::FileChange;
using test::Route;
using test::Validators;

constexpr std::uint64_t kFirstSize = 100'000;
constexpr std::uint64_t kFirstSeed = 11;
constexpr std::uint64_t kSecondSeed = 12;
constexpr const char* kFirstDate = "Mon, 01 Jan 2024 00:00:00 GMT";

class FileVersions : public ServedEngineTest {
  protected:
    std::string create(const std::string& path) {
        auto id = create_download_task(host(), server_->url(path), std::string("file.bin"),
                                       downloads_.string());
        EXPECT_TRUE(id.ok());
        return *id;
    }
};

// The first version is kFirstSize bytes; the second has bytes of its own.
struct VersionCase {
    const char* name;
    FileChange change;
    std::function<void(Route&)> script;
    // Lies at the target path before the start: the first 40,000 bytes of the first version,
    // with the engine's record naming its validators.
    bool partial_on_disk = false;
    int runs = 1;  // started again after it completed
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class VersionChanges : public FileVersions, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionChanges, TheCompletedFileIsTheWholeSecondVersion) {
    const VersionCase& c = GetParam();
    Route route = Route::generated(kFirstSize, kFirstSeed);
    route.change = c.change;
    route.change->seed = kSecondSeed;
    if (c.script) c.script(route);
    server_->route("/f", route);
    const std::string id = create("/f");
    const std::string path = find_task(tasks(), id)->file_path;
    if (c.partial_on_disk) {
        write_file(path, test::pattern_bytes(kFirstSeed, 0, 40'000));
        ASSERT_TRUE(
            record_beside(path, {server_->url("/f"), kFirstSize, "\"v1\"", kFirstDate}).ok());
    }

    DownloadTask task;
    for (int i = 0; i < c.runs; ++i) task = run(id);

    const std::uint64_t second_size = c.change.size.value_or(kFirstSize);
    EXPECT_EQ(task.status, DownloadStatus::Completed) << fmt_download_status(task.status);
    EXPECT_EQ(test::sha256_hex(read_file(path)), test::pattern_sha256(kSecondSeed, second_size));
    EXPECT_EQ(task.total_size, second_size);
    EXPECT_EQ(task.downloaded_size, second_size);
    // A continuation names the version it continues whenever the server gave a validator that
    // If-Range may carry.
    for (const auto& get : gets("/f")) {
        if (!get.headers.has("Range")) continue;
        EXPECT_EQ(get.headers.has("If-Range"), c.change.validators == Validators::Strong)
            << *get.headers.get("Range");
    }
}

// The first run's GET is cut off at 40,000 bytes, so the worker continues it from there.
void cut_the_first_get(Route& route) {
    route.faults.close_after = 40'000;
    route.faults.faulty_requests = 2;  // the HEAD and the first GET
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionChanges,
    ::testing::Values(
        VersionCase{"AReconnectAnsweredFromALargerFileWithoutValidators",
                    {.after = 2, .size = 200'000, .validators = Validators::None},
                    cut_the_first_get},
        VersionCase{"AReconnectAnsweredFromAnotherVersionByAServerThatIgnoresIfRange",
                    {.after = 2, .ignores_if_range = true},
                    cut_the_first_get},
        VersionCase{"AReconnectAnsweredFromAnotherVersionNamedByAWeakETag",
                    {.after = 2, .validators = Validators::Weak},
                    cut_the_first_get},
        VersionCase{"AnEarlierRunsFileContinuedWithoutAProbeByAServerThatIgnoresIfRange",
                    {.after = 0, .ignores_if_range = true},
                    [](Route& r) { r.head = test::Head::MethodNotAllowed; },
                    true},
        // The range asked lies past the end of a smaller second version: its 416 names it.
        VersionCase{"AnEarlierRunsFileAnswered416ByASmallerVersionBehindARefusedHead",
                    {.after = 0, .size = 30'000, .ignores_if_range = true},
                    [](Route& r) { r.head = test::Head::MethodNotAllowed; },
                    true},
        VersionCase{"ACompletedTaskStartedAgainAfterALargerVersionWasPublished",
                    {.after = 2, .size = 150'000},
                    {},
                    false,
                    2},
        VersionCase{"ACompletedTaskStartedAgainAfterAVersionOfTheSameSizeWasPublished",
                    {.after = 2},
                    {},
                    false,
                    2}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

struct LengthCase {
    const char* name;
    std::function<void(Route&)> script;
    DownloadStatus status;
    const char* error;  // the start of the failure line, for a Failed end
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class LengthsThatLie : public FileVersions, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthsThatLie, OnlyAWholeBodyOfTheAnnouncedLengthCompletes) {
    const LengthCase& c = GetParam();
    constexpr std::uint64_t kBody = 5 * 1024 * 1024;
    Route route = Route::generated(kBody, kFirstSeed);
    c.script(route);
    server_->route("/f", route);
    const DownloadTask task = run(create("/f"));

    EXPECT_EQ(task.status, c.status) << fmt_download_status(task.status);
    if (c.status == DownloadStatus::Completed) {
        EXPECT_EQ(test::sha256_hex(read_file(task.file_path)),
                  test::pattern_sha256(kFirstSeed, kBody));
        EXPECT_EQ(task.total_size, kBody);
    } else {
        EXPECT_TRUE(last_error_line().starts_with(c.error)) << last_error_line();
        // Never more than the server announced.
        EXPECT_LE(fs::exists(task.file_path) ? fs::file_size(task.file_path) : 0u, 1000u);
        EXPECT_NE(event_names().back(), "download_completed");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LengthsThatLie,
    ::testing::Values(LengthCase{"AContentLengthPast64BitsWithABodyCutAfter100Bytes",
                                 [](Route& r) {
                                     r.faults.announced_length = "18446744073709551616";
                                     r.faults.close_after = 100;
                                 },
                                 DownloadStatus::Failed,
                                 "下载失败: GET请求失败: 网络请求错误: invalid Content-Length: "
                                 "18446744073709551616"},
                      LengthCase{"AHeadOf1000BytesAndAGetOf5MiBInChunks",
                                 [](Route& r) {
                                     r.faults.head_announced_length = "1000";
                                     r.faults.chunked = true;
                                 },
                                 DownloadStatus::Failed,
                                 "下载失败: 服务器发送的数据超过了宣布的文件大小 1000 字节"},
                      LengthCase{"AHeadOf1000BytesAndAGetThatAnnouncesItsOwnLength",
                                 [](Route& r) { r.faults.head_announced_length = "1000"; },
                                 DownloadStatus::Completed, ""}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorin::download::testing
