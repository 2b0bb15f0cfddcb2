// The single-stream worker against a real loopback server with faults: every case checks the
// final status, the waits between attempts, what was logged and the file's SHA-256.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/registry_access.hpp"
#include "download/task_json.hpp"
#include "download/task_status.hpp"
#include "engine_fixture.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;
using test::Route;

// 3145745 bytes, an odd size, so the last block read is a partial one for any even block size. It
// also appears literally in an expected Content-Range below.
constexpr std::uint64_t kSize = 3 * 1024 * 1024 + 17;
constexpr std::uint64_t kSeed = 11;

// Helpers that run a download to its end and then read back what it left: the waits recorded by
// the fixture's clock, the log lines, the events and the file's hash. Tests that change the route,
// the stall limit or the clock must do so before the download starts.
class WorkerFaults : public ServedEngineTest {
  protected:
    // Runs one download of `path` to its end.
    DownloadTask download(const std::string& path, const std::string& name = "file.bin") {
        // Failures are reported with EXPECT because this function returns a value. wait_idle()
        // then blocks until the worker has ended, so the returned copy holds the final state,
        // whether that is Completed or Failed.
        auto id = create_download_task(host(), server_->url(path), name, downloads_.string());
        EXPECT_TRUE(id.ok());
        EXPECT_TRUE(start_download(host(), *id).ok());
        services_->transfers.wait_idle();
        return *find_task(tasks(), *id);
    }

    // The waits between attempts in the order they were slept, cut to whole seconds: 1000 ms gives
    // 1, and anything under 1000 ms gives 0. An expected 0 therefore still stands for a recorded
    // wait, while an empty list means there was none.
    std::vector<int> waits_in_seconds() const {
        std::vector<int> seconds;
        for (auto wait : clock_->completed_sleeps()) {
            seconds.push_back(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(wait).count() / 1000));
        }
        return seconds;
    }
    // Compares the whole line; use logged_prefix for messages whose tail varies, such as a system
    // error text.
    bool logged(const std::string& line) const {
        for (const auto& text : log_texts()) {
            if (text == line) return true;
        }
        return false;
    }
    bool logged_prefix(const std::string& prefix) const {
        for (const auto& text : log_texts()) {
            if (text.starts_with(prefix)) return true;
        }
        return false;
    }
    std::string file_sha(const DownloadTask& task) const {
        return test::sha256_hex(read_file(task.file_path));
    }
    static std::string content_sha(std::uint64_t size = kSize) {
        return test::pattern_sha256(kSeed, size);
    }
    // The events of a task with runs of "download_progress" folded into one entry.
    std::vector<std::string> event_story() const {
        std::vector<std::string> story;
        for (const auto& event : events_->events()) {
            std::string entry = event.name + ":" + event.payload["status"].get<std::string>();
            // Folds only neighbours with the same name and status. Three progress events while
            // Downloading and one at Completed give two entries, so the number of progress events,
            // which depends on timing, does not matter but the final one still shows.
            if (!story.empty() && story.back() == entry && event.name == "download_progress")
                continue;
            story.push_back(entry);
        }
        return story;
    }
    void put_on_disk(const std::string& name, const std::string& content) {
        write_file(downloads_ / name, content);
    }
};

// The full event order of a successful download with nothing in between. An extra or missing event
// fails the comparison just as a wrong order does.
const std::vector<std::string> kCompletedStory = {
    "download_task_created:Pending", "download_status_changed:Downloading",
    "download_progress:Downloading", "download_progress:Completed", "download_completed:Completed"};

TEST_F(WorkerFaults, AHealthyDownloadOfAnInstaller) {
    server_->route("/setup.exe", Route::generated(kSize, kSeed));
    auto task = download("/setup.exe", "setup.exe");
    EXPECT_EQ(task.status, DownloadStatus::Completed);
    EXPECT_EQ(file_sha(task), content_sha());
    EXPECT_EQ(task.total_size, kSize);
    EXPECT_EQ(task.downloaded_size, kSize);
    EXPECT_EQ(task.progress, 100.0);
    EXPECT_EQ(task.speed, "0.0 B/s");
    auto story = kCompletedStory;
    // An .exe target is announced once more after its completion; the file.bin downloads below end
    // with download_completed.
    story.push_back("installer_ready:Completed");
    EXPECT_EQ(event_story(), story);
    EXPECT_TRUE(waits_in_seconds().empty());
    EXPECT_TRUE(logged("HEAD请求成功，文件大小: " + std::to_string(kSize) + " bytes"));
    EXPECT_TRUE(logged("GET请求成功，状态码: 200 OK"));
    EXPECT_TRUE(logged("目标主机: 127.0.0.1"));
    auto requests = server_->log().for_path("/setup.exe");
    // One HEAD to learn the size and one GET for the content, with no retry of either.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].headers.get("User-Agent"), std::string(kWorkerUserAgent));
    // Nothing was on disk, so the GET asks for the whole file. It also must not offer an encoding,
    // since a compressed body would not match the probed size or the expected hash.
    EXPECT_FALSE(requests[1].headers.has("Range"));
    EXPECT_FALSE(requests[1].headers.has("Accept-Encoding"));
    // Progress never runs backwards and never passes 100.
    double last = 0.0;
    // Looks at every recorded event, not just the progress ones, so each must carry a progress
    // number. Equal neighbours are allowed.
    for (const auto& event : events_->events()) {
        double progress = event.payload["progress"].get<double>();
        EXPECT_GE(progress, last);
        EXPECT_LE(progress, 100.0);
        last = progress;
    }
}

// One row of the matrix: how the server misbehaves, what is already on disk, and the status, waits
// and log lines that must follow.
struct Ending {
    // Becomes the test's name suffix, so it must be unique among the rows and use only letters,
    // digits and underscores.
    const char* name;
    // Changes the healthy default route before it is registered; an empty function leaves it
    // healthy.
    std::function<void(Route&)> script;
    std::string on_disk;  // what lies at the target path before the start
    DownloadStatus status;
    // Waits before HEAD retries come first, then those of the GET. Five attempts have four waits
    // between them, so {0, 1, 2, 3, 2, 3, 4, 5} is five failed HEADs followed by five failed GETs.
    std::vector<int> waits;
    // Prefixes that must each occur somewhere in the log; their order is not checked.
    std::vector<std::string> logged;
    std::string error;  // the failure line, for a Failed end
    // Only a row that stalls on purpose shortens this, so that a silent server is noticed after
    // 300 ms instead of a minute.
    std::chrono::milliseconds stall_limit{60'000};
};

class WorkerEndings : public WorkerFaults, public ::testing::WithParamInterface<Ending> {};

// Sets up the route, stall limit and disk content first, since the worker meets all three as soon
// as it starts. Every row then passes the same checks, split by whether it should complete.
TEST_P(WorkerEndings, EndAsScripted) {
    const Ending& c = GetParam();
    Route route = Route::generated(kSize, kSeed);
    c.script(route);
    server_->route("/f", route);
    services_->worker_http.stall_timeout = c.stall_limit;
    // A partial file of an earlier run of the same download, with its record.
    if (!c.on_disk.empty()) {
        put_on_disk("file.bin", c.on_disk);
        ASSERT_TRUE(
            record_beside((downloads_ / "file.bin").string(), {.url = server_->url("/f")}).ok());
    }
    auto task = download("/f");
    // The download has to use the requested path even when a file already lies there; picking a
    // fresh name would make the resume rows pass without resuming anything.
    EXPECT_EQ(task.file_path, (downloads_ / "file.bin").string());
    EXPECT_EQ(task.status, c.status) << fmt_download_status(task.status);
    EXPECT_EQ(waits_in_seconds(), c.waits);
    for (const auto& line : c.logged) EXPECT_TRUE(logged_prefix(line)) << line;
    if (c.status == DownloadStatus::Completed) {
        EXPECT_EQ(file_sha(task), content_sha());
        EXPECT_EQ(task.downloaded_size, kSize);
        EXPECT_EQ(task.total_size, kSize);
        EXPECT_EQ(event_story().back(), "download_completed:Completed");
        EXPECT_FALSE(fs::exists(record_path(task.file_path)));  // a whole file needs none
    } else {
        EXPECT_EQ(last_error_line(), c.error);
        EXPECT_EQ(event_story().back(), "download_failed:Failed");
        // Nothing but what the server sent in order is ever in the file.
        std::string kept = read_file(task.file_path);
        // Comparing against the pattern's own prefix accepts any length, including zero, but no
        // foreign, repeated or missing byte.
        EXPECT_EQ(kept, test::pattern_bytes(kSeed, 0, kept.size()));
    }
    // Holds for both endings: a finished worker leaves no control channel behind, or a later
    // command could reach a run that no longer exists.
    EXPECT_FALSE(controls().map.contains(task.id));
}

// With fail_first = 6, five HEADs use up five of the 503 replies with waits 0, 1, 2, 3; the first
// GET gets the sixth, waits 2 s, and the next GET is served. A 401, 403 or 404 ends the GET at
// once, so only the HEAD waits remain, whereas a 402 is retried. The 26 bytes of garbage make the
// worker ask from byte 26; the server answers 200 with the whole file, so the old bytes must be
// replaced and not extended.
INSTANTIATE_TEST_SUITE_P(
    Matrix, WorkerEndings,
    ::testing::Values(
        Ending{"HeadAlways405",
               [](Route& r) { r.head = test::Head::MethodNotAllowed; },
               "",
               DownloadStatus::Completed,
               {0, 1, 2, 3},
               {"HEAD请求返回错误状态码: 405 Method Not Allowed",
                "HEAD请求未成功，将尝试直接使用GET请求",
                "从GET请求获取文件大小: " + std::to_string(kSize) + " bytes"},
               {}},
        Ending{"HeadWithoutLength",
               [](Route& r) { r.head = test::Head::WithoutLength; },
               "",
               DownloadStatus::Completed,
               {},
               {"HEAD请求成功，文件大小: 0 bytes",
                "从GET请求获取文件大小: " + std::to_string(kSize) + " bytes"},
               {}},
        Ending{"Unavailable6TimesThenServed",
               [](Route& r) { r.fail_first = 6; },
               "",
               DownloadStatus::Completed,
               {0, 1, 2, 3, 2},
               {"HEAD请求返回错误状态码: 503 Service Unavailable",
                "服务器返回错误状态码: 503 Service Unavailable"},
               {}},
        Ending{"NotFoundAtOnce",
               [](Route& r) { r = Route::status_only(404); },
               "",
               DownloadStatus::Failed,
               {0, 1, 2, 3},
               {},
               "下载失败: 下载失败: 服务器返回错误状态码: 404 Not Found"},
        Ending{"ForbiddenAtOnce",
               [](Route& r) { r.fail_first = 1000, r.fail_status = 403; },
               "",
               DownloadStatus::Failed,
               {0, 1, 2, 3},
               {},
               "下载失败: 下载失败: 服务器返回错误状态码: 403 Forbidden"},
        Ending{"UnauthorizedAtOnce",
               [](Route& r) { r.fail_first = 1000, r.fail_status = 401; },
               "",
               DownloadStatus::Failed,
               {0, 1, 2, 3},
               {},
               "下载失败: 下载失败: 服务器返回错误状态码: 401 Unauthorized"},
        Ending{"PaymentRequiredIsRetried",
               [](Route& r) { r.fail_first = 1000, r.fail_status = 402; },
               "",
               DownloadStatus::Failed,
               {0, 1, 2, 3, 2, 3, 4, 5},
               {},
               "下载失败: GET请求完全失败: 服务器返回错误状态码: 402 Payment Required"},
        Ending{"ResetMidBodyReconnectsWithARange",
               [](Route& r) { r.faults.reset_after = 1024 * 1024, r.faults.faulty_requests = 2; },
               "",
               DownloadStatus::Completed,
               {1, 2, 1},
               {"下载块时出错 (连续第1次，总第1次): ", "下载块时出错 (连续第3次，总第3次): ",
                "尝试重新建立连接...", "重新连接成功，继续下载"},
               {}},
        Ending{"CleanCloseBeforeTheAnnouncedLength",
               [](Route& r) { r.faults.close_after = 1024 * 1024, r.faults.faulty_requests = 2; },
               "",
               DownloadStatus::Completed,
               {1, 2, 1},
               {"重新连接成功，继续下载"},
               {}},
        Ending{"StallMidBody",
               [](Route& r) { r.faults.stall_after = 512 * 1024, r.faults.faulty_requests = 2; },
               "",
               DownloadStatus::Completed,
               {1, 2, 1},
               {"尝试重新建立连接..."},
               {},
               std::chrono::milliseconds(300)},
        Ending{"RangeAnsweredWithTheWholeFileStartsOver",
               [](Route& r) { r.ranges = test::Ranges::AnswerFull; },
               "garbage that must not stay",
               DownloadStatus::Completed,
               {},
               {"使用断点续传，从字节 26 开始下载", "GET请求成功，状态码: 200 OK"},
               {}},
        Ending{"WrongContentRangeStartIsNeverAppended",
               [](Route& r) { r.ranges = test::Ranges::WrongStart; },
               test::pattern_bytes(kSeed, 0, 1000),
               DownloadStatus::Failed,
               {2, 3, 4, 5},
               {"服务器返回的数据与续传位置 1000 不符: 206 Partial Content"},
               "下载失败: GET请求完全失败: 服务器返回的数据与续传位置 1000 不符: 206 Partial "
               "Content (Content-Range: bytes 1001-3145744/3145745)"},
        Ending{"RangeNotSatisfiableOnACompleteFile",
               [](Route& r) { r.head = test::Head::WithoutLength; },
               test::pattern_bytes(kSeed, 0, kSize),
               DownloadStatus::Completed,
               {},
               {"使用断点续传，从字节 " + std::to_string(kSize) + " 开始下载"},
               {}},
        Ending{"CompleteFileByTheProbedSize",
               [](Route&) {},
               test::pattern_bytes(kSeed, 0, kSize),
               DownloadStatus::Completed,
               {},
               {},
               {}},
        Ending{
            "ResumeFromAFileOfAnEarlierRun",
            [](Route&) {},
            test::pattern_bytes(kSeed, 0, 1024 * 1024),
            DownloadStatus::Completed,
            {},
            {"使用断点续传，从字节 1048576 开始下载", "GET请求成功，状态码: 206 Partial Content"},
            {}}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST_F(WorkerFaults, ABodyWithoutLengthThatEndsShortOfTheProbedSizeIsReadOn) {
    // Counts GETs only, so the HEAD probe stays healthy and still reports the full size.
    int served = 0;
    server_->route("/short", [&served](const test::Request& request) {
        Route route = Route::generated(kSize, kSeed);
        if (request.method == "GET") {
            // Without a length, an early close looks like a normal end of the body. Only the size
            // known from the HEAD reveals that 1 MiB of 3145745 bytes is too short.
            route.length = test::Length::Absent;
            if (++served == 1) route.faults.close_after = 1024 * 1024;
        }
        return route;
    });
    auto task = download("/short");
    EXPECT_EQ(task.status, DownloadStatus::Completed);
    EXPECT_EQ(file_sha(task), content_sha());
    // A single cut connection costs three waits, and the second GET then delivers the rest.
    EXPECT_EQ(waits_in_seconds(), (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(logged_prefix("下载块时出错 (连续第1次，总第1次): 连接在数据结束前关闭"));
    EXPECT_EQ(gets("/short").size(), 2u);
}

TEST_F(WorkerFaults, RedirectsAreFollowedUpToTen) {
    server_->route("/final", Route::generated(kSize, kSeed));
    server_->redirect_chain("/ten", 10, "/final");
    EXPECT_EQ(file_sha(download("/ten")), content_sha());

    // A fresh clock has no recorded sleeps, so the list checked below belongs to the eleven-step
    // chain alone. It must be set in both places: the worker sleeps on the one in services_, the
    // helper reads clock_.
    clock_ = every_wait_passes_at_once();
    services_->clock = clock_;
    server_->redirect_chain("/eleven", 11, "/final");
    auto task = download("/eleven", "other.bin");
    EXPECT_EQ(task.status, DownloadStatus::Failed);
    // Transport errors: 2 s between HEAD attempts, 3 s between GET attempts.
    EXPECT_EQ(waits_in_seconds(), (std::vector<int>{2, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_TRUE(last_error_line().starts_with("下载失败: GET请求失败: 网络请求错误: "));
}

TEST_F(WorkerFaults, ARefusedConnectionWaitsAsAConnectFailure) {
    // The address has to be taken while the server still exists.
    std::string url = server_->url("/gone");
    server_.reset();  // nothing listens on its port any more
    auto id = create_download_task(host(), url, std::nullopt, downloads_.string());
    ASSERT_TRUE(start_download(host(), *id).ok());
    services_->transfers.wait_idle();
    EXPECT_EQ(find_task(tasks(), *id)->status, DownloadStatus::Failed);
    // Four waits of 3 s between the HEADs and four of 5 s between the GETs, longer than the 2 s
    // and 3 s after other transport errors.
    EXPECT_EQ(waits_in_seconds(), (std::vector<int>{3, 3, 3, 3, 5, 5, 5, 5}));
    EXPECT_TRUE(logged("HEAD请求完全失败，将在GET请求中尝试获取文件大小"));
    // Puts a live server back, so server_ is not null when the test ends.
    server_ = std::make_unique<test::TestServer>();
}

TEST_F(WorkerFaults, MalformedUrlsEndTheWorkerBeforeAnyRequest) {
    struct Case {
        const char* url;
        const char* error;
    };
    for (auto [url, error] :
         {Case{"HTTP://127.0.0.1/a", "无效的URL格式，必须以http://或https://开头"},
          Case{"ftp://127.0.0.1/a", "无效的URL格式，必须以http://或https://开头"},
          Case{"http://", "URL解析失败: "}}) {
        auto id = create_download_task(host(), url, std::nullopt, downloads_.string());
        ASSERT_TRUE(start_download(host(), *id).ok());
        services_->transfers.wait_idle();
        EXPECT_TRUE(last_error_line().starts_with(std::string("下载失败: ") + error)) << url;
        // Clears the failed task, so each address is tried without the one before it.
        ASSERT_TRUE(remove_download_task(host(), *id).ok());
    }
    EXPECT_EQ(server_->log().count(), 0u);
}

TEST_F(WorkerFaults, StallLimitAppliesOnlyWithoutData) {
    // A body that trickles for longer than the stall limit in total still completes.
    services_->worker_http.stall_timeout = std::chrono::milliseconds(400);
    // 256 KiB at 256 KiB/s takes about one second, more than twice the 400 ms limit. A limit on
    // the total time would cut it off, but one that restarts with each arriving piece does not.
    Route slow = Route::generated(256 * 1024, kSeed);
    slow.faults.bytes_per_second = 256 * 1024;
    server_->route("/slow", slow);
    auto task = download("/slow");
    EXPECT_EQ(task.status, DownloadStatus::Completed);
    EXPECT_EQ(file_sha(task), content_sha(256 * 1024));
    // Completing is not enough: a stall followed by a reconnect would also end with the right
    // hash, but would leave this line in the log.
    EXPECT_FALSE(logged_prefix("下载块时出错"));
}

}  // namespace
}  // namespace quorin::download::testing
