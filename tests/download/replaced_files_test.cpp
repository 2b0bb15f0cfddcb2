// A file put at a task's path in place of the engine's is somebody else's: no start, resume,
// cancel or remove of the task writes, cuts or deletes it, and no record the engine leaves
// vouches for it. Deletions of a cancel or remove take turns with the task's runs, so a start
// that overlaps one begins from nothing and ends with its file, and one that fails says why.
// Against the loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/registry_access.hpp"
#include "engine_fixture.hpp"
#include "support/byte_pattern.hpp"
#include "support/deep_folder.hpp"
#include "support/file_swapper.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Route;

constexpr std::uint64_t kSize = 2 * 1024 * 1024 + 7;
constexpr std::uint64_t kSeed = 23;

// Holds the emission of the first Cancelled status event until released: a cancel then stands
// between its status change and its deletion for as long as the test needs.
class HoldingEvents final : public EventSink {
  public:
    explicit HoldingEvents(std::shared_ptr<EventSink> inner) : inner_(std::move(inner)) {}

    Result<void> emit(std::string_view event, std::string_view payload) override {
        if (event == "download_status_changed" &&
            payload.find(R"("status":"Cancelled")") != std::string_view::npos) {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
        return inner_->emit(event, payload);
    }
    bool wait_until_held() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::shared_ptr<EventSink> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

class ReplacedFiles : public ServedEngineTest {
  protected:
    // A task for `path`; with `crawl`, its first run (its HEAD and GET) crawls so that it can
    // be paused.
    std::string create_task(const std::string& path, const fs::path& folder, bool crawl = true) {
        Route route = Route::generated(kSize, kSeed);
        if (crawl) {
            route.faults.bytes_per_second = 256 * 1024;
            route.faults.faulty_requests = 2;
        }
        return create_served_task(path, route, folder);
    }
    // Starts the task and pauses it once its file holds some bytes.
    void pause_midway(const std::string& id) {
        const std::string path = task(id).file_path;
        ASSERT_TRUE(start_download(host(), id).ok());
        ASSERT_TRUE(wait_for_bytes(path));
        ASSERT_TRUE(pause_download(host(), id).ok());
        services_->transfers.wait_idle();
        ASSERT_EQ(task(id).status, DownloadStatus::Paused);
        ASSERT_LT(fs::file_size(path), kSize);
    }
    void complete(const std::string& id) {
        ASSERT_TRUE(start_download(host(), id).ok());
        services_->transfers.wait_idle();
        ASSERT_EQ(task(id).status, DownloadStatus::Completed);
    }
    // Where the task's run is when a test steps in.
    enum class Before { Completed, Paused, Running };
    void run_until(const std::string& id, Before before) {
        switch (before) {
            case Before::Completed:
                complete(id);
                break;
            case Before::Paused:
                pause_midway(id);
                break;
            case Before::Running:
                ASSERT_TRUE(start_download(host(), id).ok());
                ASSERT_TRUE(wait_for_bytes(task(id).file_path));
                break;
        }
    }

    static std::string content() { return test::pattern_bytes(kSeed, 0, kSize); }
};

using Command = Result<void> (*)(const EngineHost&, const std::string&);

const std::string kUsers = "the user's own file, smaller than the download";

// Puts the user's file where the engine's was: the engine's moved away (so the new file has
// another inode), or deleted first (so it may get the engine's inode number again).
void move_away_and_replace(const std::string& path) {
    fs::rename(path, path + ".moved");
    std::ofstream(path, std::ios::binary) << kUsers;
}
void delete_and_replace(const std::string& path) {
    fs::remove(path);
    // File times move on in ticks of the kernel's clock, a few milliseconds each: the new file
    // is born later than the engine's.
    std::this_thread::sleep_for(20ms);
    std::ofstream(path, std::ios::binary) << kUsers;
}

TEST_F(ReplacedFiles, NoCommandTouchesAFileThatTookTheTasksPlace) {
    struct Case {
        const char* name;
        Before before;  // where the task's run is when its file is replaced
        void (*replace)(const std::string&);
        Command command;
        bool fails;  // the run the command starts fails, telling why
    };
    const Case cases[] = {
        {"start after completion, file moved away", Before::Completed, move_away_and_replace,
         start_download, true},
        {"start after completion, file deleted", Before::Completed, delete_and_replace,
         start_download, true},
        {"resume after a pause", Before::Paused, move_away_and_replace, resume_download, true},
        {"resume after a pause, file deleted", Before::Paused, delete_and_replace, resume_download,
         true},
        {"cancel after a pause", Before::Paused, move_away_and_replace, cancel_download, false},
        {"cancel while it runs", Before::Running, move_away_and_replace, cancel_download, false},
        {"remove after completion", Before::Completed, delete_and_replace, remove_download_task,
         false},
        {"remove after a pause", Before::Paused, move_away_and_replace, remove_download_task,
         false},
        {"remove while it runs", Before::Running, move_away_and_replace, remove_download_task,
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = downloads_ / std::to_string(n);
        const std::string id =
            create_task("/f" + std::to_string(n++), folder, c.before != Before::Completed);
        const std::string path = task(id).file_path;
        run_until(id, c.before);
        c.replace(path);
        clear_log();

        ASSERT_TRUE(c.command(host(), id).ok());
        services_->transfers.wait_idle();
        EXPECT_TRUE(read_file(path) == kUsers) << read_file(path).size() << " bytes there";
        if (c.fails) {
            EXPECT_EQ(task(id).status, DownloadStatus::Failed);
            EXPECT_NE(last_error_line().find("目标位置已有不属于此下载的文件，未改动: " + path),
                      std::string::npos)
                << last_error_line();
        }
    }
}

// Another program swaps the engine's file and the user's, each swap one step, while a cancel
// or removal deletes the engine's: whichever of the two stands at the task's path when the
// deletion looks and when it deletes, the user's file stays whole under one of the two names,
// and nothing else is left in the folder.
TEST_F(ReplacedFiles, ADeletionNeverTakesAFileSwappedInAtTheLastMoment) {
    struct Case {
        const char* name;
        Before before;
        Command command;
        // A deletion that looks at the name and then deletes by it loses the user's file in
        // one trial of five to twenty for a cancel, one of three for a removal (its worker
        // stops first): so many trials show it every time.
        int trials;
    };
    const Case cases[] = {
        {"cancel after a pause", Before::Paused, cancel_download, 100},
        {"remove while its worker runs", Before::Running, remove_download_task, 30},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < c.trials; ++trial, ++n) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            const fs::path folder = downloads_ / std::to_string(n);
            const std::string id = create_task("/s" + std::to_string(n), folder);
            const std::string path = task(id).file_path;
            run_until(id, c.before);
            const fs::path users = folder / "users.bin";
            std::ofstream(users, std::ios::binary) << kUsers;

            Result<test::FileSwapper> swapper = test::FileSwapper::start(path, users.string());
            ASSERT_TRUE(swapper.ok()) << swapper.error();
            ASSERT_TRUE(c.command(host(), id).ok());
            services_->transfers.wait_idle();
            Result<std::uint64_t> exchanges = swapper->stop();
            ASSERT_TRUE(exchanges.ok()) << exchanges.error();

            const test::SwapOutcome left =
                test::swap_outcome(folder, {path, users}, kUsers, {record_path(path)});
            ASSERT_EQ(left.holding, 1) << "the user's file, after " << *exchanges << " exchanges";
            EXPECT_TRUE(left.strays.empty()) << left.strays.front();
        }
    }
}

// A cancel or removal whose deletion fails says so once, naming the file and why; the file
// stays. Here the private name the file would leave its own for on its way out is too long,
// where the record beside the file is not.
TEST_F(ReplacedFiles, ADeletionThatFailsSaysWhy) {
    struct Case {
        const char* name;
        Before before;
        Command command;
    };
    const Case cases[] = {
        {"cancel after a pause", Before::Paused, cancel_download},
        {"cancel while it runs", Before::Running, cancel_download},
        {"remove after a pause", Before::Paused, remove_download_task},
        {"remove while it runs", Before::Running, remove_download_task},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = test::deepest_folder(downloads_ / std::to_string(n));
        const std::string id = create_task("/f" + std::to_string(n++), folder);
        const std::string path = task(id).file_path;
        run_until(id, c.before);
        std::error_code unseen;
        EXPECT_TRUE(fs::exists(record_path(path), unseen)) << unseen.message();
        clear_log();

        ASSERT_TRUE(c.command(host(), id).ok());
        services_->transfers.wait_idle();
        EXPECT_TRUE(fs::exists(path));
        std::vector<std::string> failures;
        for (const std::string& line : log_texts()) {
            if (line.starts_with("删除文件失败")) failures.push_back(line);
        }
        EXPECT_EQ(failures,
                  std::vector<std::string>{"删除文件失败: " + path + " - File name too long"});
    }
}

// The record a stopping run leaves must describe the file that run wrote, not whatever stands
// at the path by then: otherwise the next run of the program continues the user's file.
TEST_F(ReplacedFiles, ARecordNeverVouchesForAFileThatTookTheEnginesPlace) {
    const std::string id = create_task("/stopped.bin", downloads_);
    const std::string path = task(id).file_path;
    ASSERT_TRUE(start_download(host(), id).ok());
    ASSERT_TRUE(wait_for_bytes(path));
    move_away_and_replace(path);
    ASSERT_TRUE(pause_download(host(), id).ok());
    services_->transfers.wait_idle();

    const EngineHost restarted = next_run();
    auto again = create_download_task(restarted, server_->url("/stopped.bin"),
                                      std::string("file.bin"), downloads_.string());
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(start_download(restarted, *again).ok());
    restarted.services->transfers.wait_idle();
    const DownloadTask second = *find_task(*restarted.tasks, *again);
    EXPECT_TRUE(read_file(path) == kUsers) << read_file(path).size() << " bytes there";
    EXPECT_EQ(second.file_name, "file (1).bin");
    EXPECT_EQ(second.status, DownloadStatus::Completed);
    EXPECT_TRUE(read_file(second.file_path) == content());
}

// A cancel changes the status, tells the page, then deletes. A start in between must not lose
// its file to that deletion: it begins from nothing and ends Completed with its file.
TEST_F(ReplacedFiles, AStartBetweenACancelAndItsDeletionKeepsItsFile) {
    const std::string id = create_task("/overlap.bin", downloads_);
    const std::string path = task(id).file_path;
    pause_midway(id);
    server_->log().clear();

    auto holding = std::make_shared<HoldingEvents>(events_);
    EngineHost held = host();
    held.events = holding;
    Result<void> cancelled;
    std::thread cancelling([&] { cancelled = cancel_download(held, id); });
    ASSERT_TRUE(holding->wait_until_held());
    ASSERT_TRUE(start_download(host(), id).ok());
    services_->transfers.wait_idle();
    holding->release();
    cancelling.join();
    ASSERT_TRUE(cancelled.ok());
    services_->transfers.wait_idle();

    EXPECT_EQ(task(id).status, DownloadStatus::Completed);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_TRUE(read_file(path) == content());
    // It began from nothing: the cancelled partial file was not continued.
    for (const test::Request& request : server_->log().for_path("/overlap.bin")) {
        EXPECT_FALSE(request.headers.has("Range"));
    }
}

}  // namespace
}  // namespace quorin::download::testing
