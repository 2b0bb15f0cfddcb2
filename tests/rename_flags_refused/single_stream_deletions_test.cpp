// A cancel or removal of a single-stream download deletes its partial file and the record
// beside it, also where the file system cannot move a file without replacing. Against the
// loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/engine_fixture.hpp"
#include "download/registry_access.hpp"
#include "support/file_swapper.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 2 * 1024 * 1024 + 7;

using Command = Result<void> (*)(const EngineHost&, const std::string&);

class SingleStreamDeletions : public ServedEngineTest {
  protected:
    // A task whose first run (its HEAD and GET) crawls, so that it meets a command in transfer.
    std::string crawling_task(const std::string& path, const fs::path& folder) {
        test::Route route = test::Route::generated(kSize, 31);
        route.faults.bytes_per_second = 256 * 1024;
        route.faults.faulty_requests = 2;
        return create_served_task(path, route, folder);
    }
};

TEST_F(SingleStreamDeletions, ACancelOrRemovalDeletesThePartialFileAndItsRecord) {
    struct Case {
        const char* name;
        bool paused;  // else the command meets the run in transfer
        Command command;
    };
    const Case cases[] = {
        {"cancel after a pause", true, cancel_download},
        {"cancel while it runs", false, cancel_download},
        {"remove after a pause", true, remove_download_task},
        {"remove while it runs", false, remove_download_task},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = downloads_ / std::to_string(n);
        const std::string id = crawling_task("/f" + std::to_string(n++), folder);
        const std::string path = task(id).file_path;
        ASSERT_TRUE(start_download(host(), id).ok());
        ASSERT_TRUE(wait_for_bytes(path));
        if (c.paused) {
            ASSERT_TRUE(pause_download(host(), id).ok());
            services_->transfers.wait_idle();
            ASSERT_TRUE(fs::exists(record_path(path)));
        }
        clear_log();

        ASSERT_TRUE(c.command(host(), id).ok());
        services_->transfers.wait_idle();
        EXPECT_FALSE(fs::exists(path)) << fs::file_size(path) << " bytes left";
        EXPECT_FALSE(fs::exists(record_path(path)));
        EXPECT_TRUE(fs::is_empty(folder));
        if (c.command == cancel_download) {
            EXPECT_EQ(task(id).status, DownloadStatus::Cancelled);
        } else if (c.paused) {
            // The removal says it deleted the file; with no run going, that is all it logs.
            EXPECT_EQ(log_texts(), std::vector<std::string>{"已删除文件: " + path});
        }
        EXPECT_EQ(last_error_line(), "");
    }
}

// Another program swaps the paused download's file and a user's folder, each swap one step,
// while a cancel deletes the file: the folder is never moved from its names, so whichever of the
// two holds it, it is whole there, and nothing stands under a name of the engine's own.
TEST_F(SingleStreamDeletions, ACancelNeverMovesAUsersFolderSwappedIn) {
    // A plain move that takes whatever stands at the name left the folder under a private name
    // in one to eight trials of twenty: so many trials show it every time.
    constexpr int kTrials = 60;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path folder = downloads_ / std::to_string(trial);
        const std::string id = crawling_task("/s" + std::to_string(trial), folder);
        const std::string path = task(id).file_path;
        ASSERT_TRUE(start_download(host(), id).ok());
        ASSERT_TRUE(wait_for_bytes(path));
        ASSERT_TRUE(pause_download(host(), id).ok());
        services_->transfers.wait_idle();
        const fs::path users = folder / "users";
        fs::create_directory(users);
        std::ofstream(users / "inside.txt") << "the user's";
        clear_log();

        Result<test::FileSwapper> swapper = test::FileSwapper::start(path, users.string());
        ASSERT_TRUE(swapper.ok()) << swapper.error();
        ASSERT_TRUE(cancel_download(host(), id).ok());
        Result<std::uint64_t> exchanges = swapper->stop();
        ASSERT_TRUE(exchanges.ok()) << exchanges.error();

        int folders = 0;
        for (const fs::path& name : {fs::path(path), users}) {
            if (!fs::is_directory(name)) continue;
            ++folders;
            EXPECT_EQ(read_file(name / "inside.txt"), "the user's");
        }
        EXPECT_EQ(folders, 1) << "after " << *exchanges << " exchanges";
        const test::SwapOutcome left =
            test::swap_outcome(folder, {path, users}, "", {record_path(path)});
        EXPECT_TRUE(left.strays.empty()) << left.strays.front();
        EXPECT_EQ(last_error_line(), "");
    }
}

}  // namespace
}  // namespace quorin::download::testing
