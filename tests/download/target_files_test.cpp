// Whose file a download writes: a new task never appends to, cuts or deletes a file that the
// engine did not write; the engine's own partial file of the same URL is continued after a
// restart, and started afresh when the server's file has changed; a removed task leaves
// nothing behind. Against the real loopback server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/registry_access.hpp"
#include "engine_fixture.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;
using test::Route;

// 2097159 bytes. The 7 beyond 2 MiB leave the end off any even block boundary, so a transfer cut
// or padded to whole blocks shows up in the content checks.
constexpr std::uint64_t kSize = 2 * 1024 * 1024 + 7;
// Differs from kOldSeed so that old bytes left inside a new file make the comparison with
// new_content() fail.
constexpr std::uint64_t kSeed = 21;
constexpr std::uint64_t kOldSeed = 99;  // the bytes of files that are not the server's now

class TargetFiles : public ServedEngineTest {
  protected:
    // Makes the task without starting it. Its path is settled here, so tests can read it before a
    // run. `name` is only a wish: where a file the engine cannot claim already has it, the task
    // gets "file (1).bin" instead.
    std::string create(const std::string& path, const fs::path& folder,
                       const std::string& name = "file.bin") {
        auto id = create_download_task(host(), server_->url(path), name, folder.string());
        EXPECT_TRUE(id.ok());
        return *id;
    }
    // The pattern depends on seed and offset, so pattern_bytes(kSeed, 0, 1000) is exactly the
    // first 1000 bytes of this. Tests use such prefixes as partial files that a correct resume can
    // complete.
    static std::string new_content() { return test::pattern_bytes(kSeed, 0, kSize); }
};

TEST_F(TargetFiles, ANewDownloadNeverTouchesAFileOfSomebodyElses) {
    server_->route("/new.bin", Route::generated(kSize, kSeed));
    // Yesterday's file of another download, smaller, as large and larger than the new one.
    for (std::uint64_t size : {std::uint64_t{1000}, kSize, kSize + 5000}) {
        SCOPED_TRACE(size);
        // The three sizes differ, so each pass has a folder in which the old file is the only one
        // to avoid.
        const fs::path folder = downloads_ / std::to_string(size);
        const std::string old_content = test::pattern_bytes(kOldSeed, 0, size);
        write_file(folder / "file.bin", old_content);
        // The passes share one route and one request log, so the new GET is counted from here
        // rather than from zero.
        const std::size_t gets_before = gets("/new.bin").size();

        const std::string id = create("/new.bin", folder);
        const DownloadTask task = run(id);
        EXPECT_EQ(task.file_name, "file (1).bin");
        EXPECT_EQ(task.status, DownloadStatus::Completed);
        EXPECT_EQ(read_file(task.file_path), new_content());
        ASSERT_EQ(gets("/new.bin").size(), gets_before + 1);
        // Without a Range the whole file was asked for: even the 1000-byte file, short enough to
        // pass for a partial one, was not taken as a beginning.
        EXPECT_FALSE(gets("/new.bin").back().headers.has("Range"));

        ASSERT_TRUE(remove_download_task(host(), id).ok());
        // Removing a completed task deletes the file that task wrote, and the neighbour whose name
        // it had asked for must survive that deletion.
        EXPECT_FALSE(fs::exists(task.file_path));
        EXPECT_EQ(read_file(folder / "file.bin"), old_content);
    }
}

TEST_F(TargetFiles, TheEnginesPartialFileOfTheSameUrlIsContinuedAfterARestart) {
    Route route = Route::generated(kSize, kSeed);
    // The quotes belong to the ETag's value in HTTP, so the record and the If-Range header carry
    // them too.
    route.headers.add("ETag", "\"v1\"");
    server_->route("/f", route);
    const std::string path = (downloads_ / "file.bin").string();
    write_file(path, test::pattern_bytes(kSeed, 0, 1024 * 1024));
    // Written after the file, because the record describes the file that stands at the path. The
    // values are the URL, the total size, the ETag and the Last-Modified date, which is absent
    // here.
    ASSERT_TRUE(record_beside(path, {server_->url("/f"), kSize, "\"v1\"", std::nullopt}).ok());

    const DownloadTask task = run(create("/f", downloads_));
    // The record vouches for the file, so the name counts as the task's own and no "(1)" is added.
    EXPECT_EQ(task.file_path, path);
    EXPECT_EQ(task.status, DownloadStatus::Completed);
    EXPECT_EQ(read_file(path), new_content());
    ASSERT_EQ(gets("/f").size(), 1u);
    // 1 MiB is there already, bytes 0 to 1048575, so the request begins at 1048576. If-Range makes
    // the server send that remainder only if the ETag still matches, and the whole file otherwise.
    EXPECT_EQ(gets("/f")[0].headers.get("Range"), "bytes=1048576-");
    EXPECT_EQ(gets("/f")[0].headers.get("If-Range"), "\"v1\"");
    // The record serves a partial file only; once the download is complete it has to be gone.
    EXPECT_FALSE(fs::exists(record_path(path)));
}

// The record a run leaves when it stops describes the file as that run left it, so the next
// run of the program goes on from there.
TEST_F(TargetFiles, APausedDownloadGoesOnAfterARestart) {
    Route crawling = Route::generated(kSize, kSeed);
    // At 256 KiB per second the 2 MiB would take about eight seconds, which leaves ample time to
    // pause midway. Only two requests are slowed, so the run after the restart goes at full speed.
    crawling.faults.bytes_per_second = 256 * 1024;
    crawling.faults.faulty_requests = 2;  // the first run's HEAD and GET
    server_->route("/paused.bin", crawling);
    const std::string id = create("/paused.bin", downloads_);
    const std::string path = find_task(tasks(), id)->file_path;
    ASSERT_TRUE(start_download(host(), id).ok());
    // Waits up to 3000 times 10 ms, about 30 seconds, for the first bytes. Existence is tested
    // first because file_size throws for a missing file. If the time runs out, the size checks
    // below fail the test.
    for (int i = 0; i < 3000 && !(fs::exists(path) && fs::file_size(path) > 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(pause_download(host(), id).ok());
    // The size may be read only after the worker has ended; until then it could still write, and
    // `kept` would be too small.
    services_->transfers.wait_idle();
    const std::uint64_t kept = fs::file_size(path);
    // The file must be neither empty nor whole, or the Range check at the end would prove nothing.
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, kSize);
    // The stop left a record of the file as it stands, not as it was when it was opened.
    const nlohmann::json record = nlohmann::json::parse(read_file(record_path(path)));
    EXPECT_EQ(record["file"]["size"], kept);

    // From here on, lookups, starts and waits go through `restarted`. The new task is tied to the
    // earlier run by what lies on disk: the partial file and its record.
    const EngineHost restarted = next_run();
    auto again = create_download_task(restarted, server_->url("/paused.bin"),
                                      std::string("file.bin"), downloads_.string());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(find_task(*restarted.tasks, *again)->file_path, path);
    ASSERT_TRUE(start_download(restarted, *again).ok());
    restarted.services->transfers.wait_idle();
    EXPECT_EQ(find_task(*restarted.tasks, *again)->status, DownloadStatus::Completed);
    EXPECT_TRUE(read_file(path) == new_content());
    // The log also holds the first run's GET, so the last one is the request that continued the
    // file.
    EXPECT_EQ(gets("/paused.bin").back().headers.get("Range"),
              "bytes=" + std::to_string(kept) + "-");
}

// A program killed while it downloads leaves the file longer than its record last said: the
// worker goes on writing after it wrote the record, and nothing rewrites the record when the
// process dies. The next run still takes the file for its own and goes on from its length.
TEST_F(TargetFiles, APartialFileACrashLeftLongerThanItsRecordIsContinuedAfterARestart) {
    // Without a birth time a record holds only while size and modification time are unchanged, as
    // the next test shows, so a grown file could not be recognised there.
    if (!birth_time(downloads_)) GTEST_SKIP() << "the file system keeps no birth times";
    Route route = Route::generated(kSize, kSeed);
    route.headers.add("ETag", "\"v1\"");
    server_->route("/crashed.bin", route);
    const std::string path = (downloads_ / "file.bin").string();
    write_file(path, test::pattern_bytes(kSeed, 0, 300 * 1024));
    // At this moment the file has 307200 bytes, and that is the length the record knows.
    ASSERT_TRUE(record_beside(path, {server_->url("/crashed.bin"), kSize, "\"v1\"", {}}).ok());
    // What the worker wrote after its record until the program was killed.
    append_file(path, test::pattern_bytes(kSeed, 300 * 1024, 700 * 1024 + 3));
    // 307200 plus 716803 appended bytes make 1024003. The appended bytes carry on the pattern at
    // the right offset, so the file is still a true beginning of the server's.
    const std::uint64_t left = fs::file_size(path);

    const EngineHost restarted = next_run();
    auto id = create_download_task(restarted, server_->url("/crashed.bin"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(find_task(*restarted.tasks, *id)->file_path, path);
    ASSERT_TRUE(start_download(restarted, *id).ok());
    restarted.services->transfers.wait_idle();
    EXPECT_EQ(find_task(*restarted.tasks, *id)->status, DownloadStatus::Completed);
    EXPECT_EQ(test::sha256_hex(read_file(path)), test::pattern_sha256(kSeed, kSize));
    ASSERT_EQ(gets("/crashed.bin").size(), 1u);
    // The content alone would not show where the run went on, as a restart from 307200 would give
    // the same bytes. The Range has to begin at 1024003, the real length.
    EXPECT_EQ(gets("/crashed.bin")[0].headers.get("Range"), "bytes=" + std::to_string(left) + "-");
    EXPECT_EQ(gets("/crashed.bin")[0].headers.get("If-Range"), "\"v1\"");
    EXPECT_FALSE(fs::exists(record_path(path)));
}

// A record as the engine wrote it before it kept birth times names the file by device, inode,
// size and modification time, and vouches for that file only as long as all of them still hold.
TEST_F(TargetFiles, ARecordWithoutABirthTimeVouchesOnlyForTheExactFile) {
    struct Case {
        const char* name;
        bool grown_since;  // bytes were added after the record was written
        const char* expected_name;
    };
    const Case cases[] = {
        {"the file as the record describes it", false, "file.bin"},
        {"the file grown since", true, "file (1).bin"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url_path = "/earlier" + std::to_string(n);
        server_->route(url_path, Route::generated(kSize, kSeed));
        const fs::path folder = downloads_ / std::to_string(n++);
        const fs::path path = folder / "file.bin";
        write_file(path, test::pattern_bytes(kSeed, 0, 1000));
        struct stat info {};
        // Taken after the file is written and before anything is appended, so the record holds the
        // size 1000 and the matching modification time. lstat describes the entry itself and does
        // not follow a symbolic link.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        // Put together by hand so that it has no birth time. It also has no ETag or date, so the
        // file's identity alone decides whether the task continues it.
        const nlohmann::json record = {{"kind", "quorin-download"},
                                       {"url", server_->url(url_path)},
                                       {"total_size", kSize},
                                       {"file",
                                        {{"device", static_cast<std::uint64_t>(info.st_dev)},
                                         {"inode", static_cast<std::uint64_t>(info.st_ino)},
                                         {"size", static_cast<std::uint64_t>(info.st_size)},
                                         {"modified_seconds", info.st_mtim.tv_sec},
                                         {"modified_nanoseconds", info.st_mtim.tv_nsec}}}};
        write_file(record_path(path.string()), record.dump());
        // Size becomes 1500, so the record no longer fits. The new bytes are the right ones for
        // their offset: the file is turned down because of the record, not because of its content.
        if (c.grown_since) append_file(path, test::pattern_bytes(kSeed, 1000, 500));
        const std::string before = read_file(path);

        const DownloadTask task = run(create(url_path, folder));
        EXPECT_EQ(task.file_name, c.expected_name);
        EXPECT_EQ(task.status, DownloadStatus::Completed);
        EXPECT_TRUE(read_file(task.file_path) == new_content());
        ASSERT_EQ(gets(url_path).size(), 1u);
        // The untouched file is continued after its 1000 bytes. The grown one is left to its
        // owner, and the download under the other name asks for everything.
        EXPECT_EQ(gets(url_path)[0].headers.get("Range"),
                  c.grown_since ? std::nullopt : std::optional<std::string>("bytes=1000-"));
        if (c.grown_since) {
            EXPECT_TRUE(read_file(path) == before);
        }
    }
}

// In contrast to somebody else's file, a file the record vouches for may be overwritten, so each
// case ends at the original path with the new content.
TEST_F(TargetFiles, TheEnginesPartialFileOfAChangedFileStartsOver) {
    struct Case {
        const char* name;
        std::function<void(Route&)> script;
        DownloadRecord record;  // the URL is filled in
        // Empty where the HEAD reply already shows the change, so that the GET asks for the whole
        // file. Set where HEAD is refused and the change comes to light only in the reply to the
        // GET.
        std::optional<std::string> range_sent;
    };
    // The route has the ETag "v1", kSize bytes and a date of 2 January. Each record differs in one
    // of these: the ETag "v0", a size of 2097158, or a date one day earlier.
    const Case cases[] = {
        {"the probe shows another ETag",
         [](Route&) {},
         {"", kSize, "\"v0\"", std::nullopt},
         std::nullopt},
        {"the probe shows another size",
         [](Route&) {},
         {"", kSize - 1, "\"v1\"", std::nullopt},
         std::nullopt},
        {"no probe: If-Range answers the whole new file",
         [](Route& r) { r.head = test::Head::MethodNotAllowed; },
         {"", kSize, "\"v0\"", std::nullopt},
         "bytes=1000-"},
        {"no probe: a changed date",
         [](Route& r) { r.head = test::Head::MethodNotAllowed; },
         {"", 0, std::nullopt, "Mon, 01 Jan 2024 00:00:00 GMT"},
         "bytes=1000-"},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url_path = "/changed" + std::to_string(folder);
        Route route = Route::generated(kSize, kSeed);
        route.headers.add("ETag", "\"v1\"");
        route.headers.add("Last-Modified", "Tue, 02 Jan 2024 00:00:00 GMT");
        // Runs after the headers are added and before the route is handed to the server, so what
        // it changes applies from the first request.
        c.script(route);
        server_->route(url_path, route);
        const fs::path in = downloads_ / std::to_string(folder++);
        const std::string path = (in / "file.bin").string();
        // These are bytes of another seed: if even this beginning of 1000 bytes were kept, the
        // content check would fail.
        write_file(path, test::pattern_bytes(kOldSeed, 0, 1000));
        // The cases are const and the server's URL is known only at run time, so a copy is
        // completed.
        DownloadRecord record = c.record;
        record.url = server_->url(url_path);
        ASSERT_TRUE(record_beside(path, record).ok());

        const DownloadTask task = run(create(url_path, in));
        EXPECT_EQ(task.file_path, path);
        EXPECT_EQ(task.status, DownloadStatus::Completed);
        EXPECT_EQ(read_file(path), new_content());
        // One GET is enough even where a Range was sent: the whole file that comes back is written
        // from the start, without asking again.
        ASSERT_EQ(gets(url_path).size(), 1u);
        EXPECT_EQ(gets(url_path)[0].headers.get("Range"), c.range_sent);
    }
}

// A record proves nothing unless the engine wrote it for the very file beside it: one that a
// catalogue's download, another program or an older file left there hands over nothing.
TEST_F(TargetFiles, AForgedOrStaleRecordNeverHandsOverTheUsersFile) {
    server_->route("/payload", Route::generated(kSize, kSeed));
    const std::string payload_url = server_->url("/payload");
    // Names the right kind and the payload's URL, but has no "file" part, so nothing in it
    // identifies the file beside it.
    const std::string forged =
        R"({"kind":"quorin-download","url":")" + payload_url + R"(","total_size":0})";
    server_->route("/forged", Route::text(forged, "application/octet-stream"));
    const std::string users = test::pattern_bytes(kOldSeed, 0, 5000);

    struct Case {
        const char* name;
        // Called once the user's file is there and before the payload's task is made, since
        // creating the task is what settles its name.
        std::function<void(const fs::path& folder)> plant;  // beside the user's file
    };
    const Case cases[] = {
        {"a catalogue app named like the record",
         [&](const fs::path& folder) {
             const DownloadTask first =
                 run(create("/forged", folder, ".Trusted-setup.AppImage.quorin-download"));
             EXPECT_EQ(first.status, DownloadStatus::Completed);
             // The leading dot became an underscore, so a download cannot land on the hidden name
             // where the engine looks for a record.
             EXPECT_EQ(first.file_name, "_Trusted-setup.AppImage.quorin-download");
             EXPECT_EQ(read_file(first.file_path), forged);
         }},
        {"a record's body put there by another program",
         [&](const fs::path& folder) {
             // Here the same text does stand under the record's own name, so only its content can
             // give it away.
             write_file(folder / ".Trusted-setup.AppImage.quorin-download", forged);
         }},
        {"the engine's record of a partial file the user has since replaced",
         [&](const fs::path& folder) {
             const fs::path path = folder / "Trusted-setup.AppImage";
             write_file(path, test::pattern_bytes(kSeed, 0, 1000));
             ASSERT_TRUE(record_beside(path.string(), {payload_url, kSize, {}, {}}).ok());
             // Empty on a file system that keeps no birth times; the comparison below is then left
             // out.
             const auto engines = birth_time(path);
             // File times move on in ticks of the kernel's clock, a few milliseconds each.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             // Removed rather than overwritten: writing into the existing file would keep its
             // inode and its birth time, and it would still be the engine's file.
             fs::remove(path);
             write_file(path, users);  // perhaps with the inode number the engine's file had
             if (engines) {
                 ASSERT_NE(birth_time(path), engines);
             }
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = downloads_ / std::to_string(n++);
        const fs::path user_file = folder / "Trusted-setup.AppImage";
        write_file(user_file, users);
        c.plant(folder);
        // The last case replaces the user's file for a while, so this makes sure that the user's
        // bytes are back before the download begins.
        ASSERT_TRUE(read_file(user_file) == users);

        const std::string id = create("/payload", folder, "Trusted-setup.AppImage");
        const DownloadTask task = run(id);
        EXPECT_EQ(task.file_name, "Trusted-setup (1).AppImage");
        EXPECT_EQ(task.status, DownloadStatus::Completed);
        EXPECT_TRUE(read_file(task.file_path) == new_content());
        EXPECT_TRUE(read_file(user_file) == users);
        // Cancel and remove may each delete, so the user's file is checked after both. The task's
        // own file is the "(1)" one.
        ASSERT_TRUE(cancel_download(host(), id).ok());
        ASSERT_TRUE(remove_download_task(host(), id).ok());
        EXPECT_TRUE(read_file(user_file) == users);
    }
}

TEST_F(TargetFiles, AFileThatAppearsAfterTheTaskWasMadeIsLeftAlone) {
    server_->route("/late.bin", Route::generated(kSize, kSeed));
    const std::string id = create("/late.bin", downloads_);
    const std::string path = find_task(tasks(), id)->file_path;
    // Placed between creation and start: the name was free when the task took it, so the conflict
    // can only be found by the run.
    write_file(path, "placed by hand");

    const DownloadTask task = run(id);
    // The path is already fixed, so the run fails and names the file instead of moving on to "file
    // (1).bin".
    EXPECT_EQ(task.status, DownloadStatus::Failed);
    EXPECT_EQ(last_error_line(), "下载失败: 目标位置已有不属于此下载的文件，未改动: " + path);
    EXPECT_EQ(read_file(path), "placed by hand");
    // After the failure the task still has this path, yet neither command may delete what lies
    // there.
    ASSERT_TRUE(cancel_download(host(), id).ok());
    ASSERT_TRUE(remove_download_task(host(), id).ok());
    EXPECT_EQ(read_file(path), "placed by hand");
}

TEST_F(TargetFiles, ATaskRemovedWhileItsReplyIsAwaitedGetsNoFile) {
    auto arrived = std::make_shared<std::promise<void>>();
    // Only this function owns `go`. If an assertion returns early, destroying the promise makes
    // the future ready as well, so the handler does not wait forever.
    auto go = std::make_shared<std::promise<void>>();
    // A shared_future can be copied into the handler, which a plain future cannot.
    std::shared_future<void> released = go->get_future().share();
    server_->route("/held.bin", [arrived, released](const test::Request& request) {
        // HEAD is answered at once so that the worker gets as far as its GET. A promise can be set
        // only once, so this route is good for a single GET.
        if (request.method == "GET") {
            arrived->set_value();
            released.wait();
        }
        return Route::generated(kSize, kSeed);
    });
    const std::string id = create("/held.bin", downloads_);
    const std::string path = find_task(tasks(), id)->file_path;
    ASSERT_TRUE(start_download(host(), id).ok());
    // Once the GET has arrived, the worker is waiting for its reply, and the removal falls into
    // exactly that moment.
    ASSERT_EQ(arrived->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_TRUE(remove_download_task(host(), id).ok());
    go->set_value();
    // The reply was released only after the removal. The worker must have ended before the checks,
    // or it could still create the file after they passed.
    services_->transfers.wait_idle();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(record_path(path)));
    EXPECT_FALSE(find_task(tasks(), id));
}

TEST_F(TargetFiles, ATaskRemovedDuringItsTransferLeavesNothing) {
    Route crawling = Route::generated(kSize, kSeed);
    crawling.faults.bytes_per_second = 256 * 1024;
    server_->route("/crawl.bin", crawling);
    const std::string id = create("/crawl.bin", downloads_);
    const std::string path = find_task(tasks(), id)->file_path;
    ASSERT_TRUE(start_download(host(), id).ok());
    for (int i = 0; i < 3000 && !(fs::exists(path) && fs::file_size(path) > 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Shows that a record exists while the transfer runs; without this, its absence at the end
    // would say nothing about the removal.
    ASSERT_TRUE(fs::exists(record_path(path)));
    ASSERT_TRUE(remove_download_task(host(), id).ok());
    services_->transfers.wait_idle();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(record_path(path)));
}

// Refuses every thread, as a system at its thread limit does.
class NoThreads final : public util::ThreadStarter {
  public:
    // The function passed in is dropped without being run, so no part of a download happens.
    Result<std::thread> start(std::function<void()>) override {
        return fail("Resource temporarily unavailable");
    }
};

TEST_F(TargetFiles, ADownloadWhoseThreadCannotStartFailsClearly) {
    std::vector<std::string> errors;
    // Services of its own are needed because the thread starter is handed over at construction.
    // Clock and events stay the fixture's, so event_names() still sees what happens.
    auto services =
        std::make_shared<DownloadServices>(clock_, curl_transport(), std::make_shared<NoThreads>());
    const EngineHost limited{
        .events = events_,
        .log =
            [&errors](util::LogStream stream, const std::string& line) {
                // Only error lines are kept, so errors.back() is the last error whatever else was
                // logged.
                if (stream == util::LogStream::Err) errors.push_back(line);
            },
        .tasks = std::make_shared<DownloadTaskMap>(),
        .controls = std::make_shared<DownloadControlMap>(),
        .multi_thread_controls = std::make_shared<MultiThreadControlMap>(),
        .services = services,
    };
    // The starter's own reason stands at the end, and the same text must appear both in the
    // returned error and in the log.
    const std::string refusal = "无法创建下载线程: Resource temporarily unavailable";

    struct Case {
        const char* name;
        DownloadStatus before;
        Result<void> (*command)(const EngineHost&, const std::string&);
        const char* log_line;
    };
    for (const Case& c :
         {Case{"start", DownloadStatus::Pending, start_download, "下载失败: "},
          Case{"resume", DownloadStatus::Paused, resume_download, "恢复下载失败: "}}) {
        SCOPED_TRACE(c.name);
        auto id = create_download_task(limited, server_->url(std::string("/") + c.name),
                                       std::nullopt, downloads_.string());
        // Set directly in the map, so resume finds a paused task although no run ever took place.
        limited.tasks->map.at(*id).status = c.before;
        // Drops what creating the task and the previous case emitted; the list below is compared
        // as a whole.
        events_->clear();
        auto result = c.command(limited, *id);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), refusal);
        EXPECT_EQ(errors.back(), c.log_line + refusal);
        EXPECT_EQ(find_task(*limited.tasks, *id)->status, DownloadStatus::Failed);
        // The first status change went out before the thread was refused, so a second one and the
        // failure have to follow, or listeners would go on believing in a run.
        EXPECT_EQ(event_names(),
                  (std::vector<std::string>{"download_status_changed", "download_status_changed",
                                            "download_failed"}));
        // A refused start must leave no control entry and no counted transfer, since no worker
        // exists that could clear them later.
        EXPECT_FALSE(limited.controls->map.contains(*id));
        EXPECT_EQ(services->transfers.running(), 0u);
    }
    // The failure comes before any network traffic: not even a HEAD was sent for the started task.
    EXPECT_TRUE(server_->log().for_path("/start").empty());
}

}  // namespace
}  // namespace quorin::download::testing
