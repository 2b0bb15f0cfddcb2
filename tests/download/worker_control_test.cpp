// Pause, resume, cancel and remove while a transfer runs, against a throttled loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "download/commands.hpp"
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

// At the 2 MiB/s set for /slow.bin a full transfer takes about two seconds, which leaves the tests
// time to act while it is still running. A much smaller size or higher rate could let the download
// complete before the pause or cancel arrives.
constexpr std::uint64_t kSize = 4 * 1024 * 1024;
constexpr std::uint64_t kSeed = 5;

// Runs real downloads slowly enough to be interrupted. A test starts one, waits until bytes have
// arrived, issues a command and then calls wait_idle() before it looks at the task, the events or
// the file, because the worker may still be writing until then.
class WorkerControl : public ServedEngineTest {
  protected:
    void SetUp() override {
        ServedEngineTest::SetUp();
        Route slow = Route::generated(kSize, kSeed);
        slow.faults.bytes_per_second = 2 * 1024 * 1024;
        server_->route("/slow.bin", slow);
    }
    // Returns as soon as the start command is accepted, with the transfer still running. The
    // checks are EXPECT because gtest's ASSERT macros can only be used in functions that return
    // void.
    std::string start(const std::string& path = "/slow.bin") {
        auto id =
            create_download_task(host(), server_->url(path), std::nullopt, downloads_.string());
        EXPECT_TRUE(id.ok());
        EXPECT_TRUE(start_download(host(), *id).ok());
        return *id;
    }
    // A guard against a hung test, not a measure of speed.
    template <class Condition>
    static void wait_until(Condition condition) {
        // Gives up after 4000 sleeps of 5 ms, about 20 seconds.
        for (int i = 0; i < 4000 && !condition(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Evaluates the condition once more, so it must stay true once it has been reached. A
        // failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(condition());
    }
    void wait_for_bytes(const std::string& id, std::uint64_t at_least) {
        wait_until([&] {
            auto task = find_task(tasks(), id);
            return task && task->downloaded_size >= at_least;
        });
    }
    // The id must still be registered: the lookup result is dereferenced unchecked, so a removed
    // task has to be queried through find_task instead.
    DownloadTask task(const std::string& id) { return *find_task(tasks(), id); }
    int count_events(const std::string& name, const std::string& status) const {
        int count = 0;
        for (const auto& event : events_->events()) {
            count += event.name == name && event.payload["status"] == status;
        }
        return count;
    }
    // The file holds exactly the first `downloaded_size` bytes of the content.
    void expect_clean_prefix(const DownloadTask& task) {
        std::string kept = read_file(task.file_path);
        EXPECT_EQ(kept.size(), task.downloaded_size);
        EXPECT_TRUE(kept == test::pattern_bytes(kSeed, 0, kept.size()));
    }
};

TEST_F(WorkerControl, PauseKeepsTheFileAndResumeAsksForExactlyTheRest) {
    std::string id = start();
    // At least one byte has to be there, or the resume would have no offset to put in its Range
    // header.
    wait_for_bytes(id, 1);
    ASSERT_TRUE(pause_download(host(), id).ok());
    services_->transfers.wait_idle();
    auto paused = task(id);
    EXPECT_EQ(paused.status, DownloadStatus::Paused);
    EXPECT_LT(paused.downloaded_size, kSize);
    expect_clean_prefix(paused);
    EXPECT_EQ(count_events("download_status_changed", "Paused"), 2);  // the command, the worker
    EXPECT_FALSE(controls().map.contains(id));

    ASSERT_TRUE(resume_download(host(), id).ok());
    services_->transfers.wait_idle();
    auto done = task(id);
    EXPECT_EQ(done.status, DownloadStatus::Completed);
    EXPECT_EQ(test::sha256_hex(read_file(done.file_path)), test::pattern_sha256(kSeed, kSize));
    // The log holds the requests of both runs, so the last one belongs to the resumed transfer. If
    // the pause kept 700000 bytes, it has to ask for "bytes=700000-".
    auto requests = server_->log().for_path("/slow.bin");
    EXPECT_EQ(requests.back().headers.get("Range"),
              "bytes=" + std::to_string(paused.downloaded_size) + "-");
}

TEST_F(WorkerControl, APauseBeforeTheWorkerListensIsNotLost) {
    std::string id = start();
    // No wait for bytes comes first, so the pause can arrive before the worker has begun to
    // listen; it must still take effect instead of letting the file run to its end.
    ASSERT_TRUE(pause_download(host(), id).ok());
    services_->transfers.wait_idle();
    auto paused = task(id);
    EXPECT_EQ(paused.status, DownloadStatus::Paused);
    EXPECT_LT(paused.downloaded_size, kSize);
    expect_clean_prefix(paused);
    EXPECT_EQ(count_events("download_completed", "Completed"), 0);
}

TEST_F(WorkerControl, CancelDeletesThePartialFileAndTheTaskNeverCompletes) {
    std::string id = start();
    wait_for_bytes(id, 1);
    ASSERT_TRUE(cancel_download(host(), id).ok());
    services_->transfers.wait_idle();
    EXPECT_EQ(task(id).status, DownloadStatus::Cancelled);
    EXPECT_FALSE(fs::exists(task(id).file_path));
    EXPECT_EQ(count_events("download_completed", "Completed"), 0);
    EXPECT_EQ(count_events("download_failed", "Failed"), 0);
    EXPECT_FALSE(controls().map.contains(id));
}

TEST_F(WorkerControl, ARemovedTaskStaysRemovedWhileItsWorkerEnds) {
    std::string id = start();
    wait_for_bytes(id, 1);
    // Read before the removal, since the task can no longer be looked up afterwards.
    std::string path = task(id).file_path;
    ASSERT_TRUE(remove_download_task(host(), id).ok());
    services_->transfers.wait_idle();
    EXPECT_FALSE(find_task(tasks(), id));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(count_events("download_completed", "Completed"), 0);
    EXPECT_FALSE(controls().map.contains(id));
}

TEST_F(WorkerControl, ResumeWhileTheEarlierRunStillEndsKeepsOneWriterAndItsChannel) {
    std::string id = start();
    wait_for_bytes(id, 1);
    ASSERT_TRUE(pause_download(host(), id).ok());
    ASSERT_TRUE(resume_download(host(), id).ok());  // the first worker may not have stopped yet
    // Taken after the resume, so growth beyond it shows that data is being written again before
    // the second pause is sent.
    std::uint64_t before = task(id).downloaded_size;
    wait_for_bytes(id, before + 1);
    // The newer run's channel survived the end of the earlier job: this pause reaches it.
    ASSERT_TRUE(pause_download(host(), id).ok());
    services_->transfers.wait_idle();
    auto paused = task(id);
    EXPECT_EQ(paused.status, DownloadStatus::Paused);
    expect_clean_prefix(paused);

    ASSERT_TRUE(resume_download(host(), id).ok());
    services_->transfers.wait_idle();
    EXPECT_EQ(task(id).status, DownloadStatus::Completed);
    EXPECT_EQ(test::sha256_hex(read_file(paused.file_path)), test::pattern_sha256(kSeed, kSize));
}

TEST_F(WorkerControl, ThirtyTwoDownloadsLeaveTheCommandPoolFree) {
    std::vector<std::string> ids;
    for (int i = 0; i < 32; ++i) {
        Route slow = Route::generated(kSize, kSeed);
        // At 256 KiB/s each 4 MiB file needs about 16 seconds, so the early downloads are still
        // running when the last one has been started and all 32 are counted.
        slow.faults.bytes_per_second = 256 * 1024;
        std::string path = "/many/" + std::to_string(i) + ".bin";
        server_->route(path, slow);
        ids.push_back(start(path));
    }
    EXPECT_EQ(services_->transfers.running(), 32u);
    asio::thread_pool command_pool(2);
    std::promise<std::size_t> answered;
    // The task list is queried from a separate two-thread pool while every transfer is busy. The
    // timed wait below turns a blocked query into a failure after 20 seconds.
    asio::post(command_pool, [&] { answered.set_value(get_download_tasks(host()).size()); });
    auto answer = answered.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(answer.get(), 32u);
    // All are cancelled before the single wait, so the workers wind down side by side.
    for (const auto& id : ids) ASSERT_TRUE(cancel_download(host(), id).ok());
    services_->transfers.wait_idle();
    for (const auto& id : ids) EXPECT_EQ(task(id).status, DownloadStatus::Cancelled);
}

}  // namespace
}  // namespace quorin::download::testing
