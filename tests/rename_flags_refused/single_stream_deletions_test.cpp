// A cancel or removal of a single-stream download deletes its partial file and the record
// beside it, also where the file system cannot move a file without replacing. Against the
// loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/engine_fixture.hpp"
#include "download/registry_access.hpp"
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
            // With no run going, the removal deletes the file itself and says so.
            EXPECT_EQ(log_texts(), std::vector<std::string>{"已删除文件: " + path});
        }
        EXPECT_EQ(last_error_line(), "");
    }
}

}  // namespace
}  // namespace quorin::download::testing
