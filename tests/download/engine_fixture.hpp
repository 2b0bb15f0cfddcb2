#pragma once
// An engine host for engine tests: real registries, a recording event sink, a clock the test
// drives, captured log lines, and a scratch folder as HOME and XDG_CONFIG_HOME.
#include <fcntl.h>  // AT_FDCWD
#include <gtest/gtest.h>
#include <sys/stat.h>  // statx, for the birth time

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/engine_host.hpp"
#include "download/file_identity.hpp"
#include "download/registries.hpp"
#include "download/registry_access.hpp"
#include "download/services.hpp"
#include "support/manual_clock.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {

struct RecordedEvent {
    std::string name;
    nlohmann::json payload;
};

class RecordingEvents final : public EventSink {
  public:
    Result<void> emit(std::string_view event, std::string_view payload_json) override {
        std::lock_guard lock(mutex_);
        if (failing_) return fail("emit failed");
        events_.push_back({std::string(event), nlohmann::json::parse(payload_json)});
        return {};
    }

    void set_failing(bool failing) {
        std::lock_guard lock(mutex_);
        failing_ = failing;
    }
    std::vector<RecordedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

  private:
    mutable std::mutex mutex_;
    bool failing_ = false;
    std::vector<RecordedEvent> events_;
};

struct LogLine {
    util::LogStream stream;
    std::string text;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/quorin-engine-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        config_ = root_ / "config";
        downloads_ = root_ / "downloads";
        fs::create_directories(home_);
        fs::create_directories(downloads_);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);

        events_ = std::make_shared<RecordingEvents>();
        clock_ = every_wait_passes_at_once();
        services_ = std::make_shared<DownloadServices>(clock_, curl_transport());
        services_->worker_http.connect_timeout = std::chrono::seconds(5);
        host_ = EngineHost{
            .events = events_,
            .log =
                [this](util::LogStream stream, const std::string& line) {
                    std::lock_guard lock(log_mutex_);
                    log_.push_back({stream, line});
                },
            .tasks = std::make_shared<DownloadTaskMap>(),
            .controls = std::make_shared<DownloadControlMap>(),
            .multi_thread_controls = std::make_shared<MultiThreadControlMap>(),
            .services = services_,
        };
    }

    void TearDown() override {
        services_->transfers.wait_idle();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Waits take no time; each is recorded, and it moves the monotonic clock on.
    static std::shared_ptr<test::ManualClock> every_wait_passes_at_once() {
        return std::make_shared<test::ManualClock>(std::chrono::nanoseconds::zero());
    }

    const EngineHost& host() const { return host_; }
    DownloadTaskMap& tasks() const { return *host_.tasks; }
    DownloadControlMap& controls() const { return *host_.controls; }

    std::vector<LogLine> log() const {
        std::lock_guard lock(log_mutex_);
        return log_;
    }
    std::vector<std::string> log_texts() const {
        std::vector<std::string> texts;
        for (const auto& line : log()) texts.push_back(line.text);
        return texts;
    }
    void clear_log() {
        std::lock_guard lock(log_mutex_);
        log_.clear();
    }
    // The last line written to standard error (a job's failure line), empty when none was.
    std::string last_error_line() const {
        auto lines = log();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->stream == util::LogStream::Err) return line->text;
        }
        return {};
    }
    std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto& event : events_->events()) names.push_back(event.name);
        return names;
    }

    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void write_file(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    static void append_file(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary | std::ios::app) << content;
    }
    // When the file at `path` was made (seconds, nanoseconds); nothing when its file system
    // keeps no birth times.
    static std::optional<std::pair<std::int64_t, std::uint32_t>> birth_time(
        const std::filesystem::path& path) {
        struct statx info {};
        if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0 ||
            !(info.stx_mask & STATX_BTIME)) {
            return std::nullopt;
        }
        return std::pair{static_cast<std::int64_t>(info.stx_btime.tv_sec), info.stx_btime.tv_nsec};
    }

    // The identity of the regular file at `path`, as a worker takes it from its descriptor.
    static FileIdentity identity(const std::filesystem::path& path) {
        auto found = identity_at(path.string());
        EXPECT_TRUE(found.ok() && *found) << path;
        return found.ok() && *found ? **found : FileIdentity{};
    }
    // The record the engine keeps beside the file now at `path`.
    static Result<void> record_beside(const std::filesystem::path& path,
                                      const DownloadRecord& record) {
        return write_record(path.string(), identity(path), record);
    }
    // The file now at `path` counts as one a worker of this process wrote there.
    void engine_wrote(const std::filesystem::path& path) {
        services_->files.claim(path.string(), identity(path));
    }

    // The next start of the program: empty registries, fresh services, no file claimed yet.
    EngineHost next_run() const {
        return EngineHost{
            .events = events_,
            .log = host_.log,
            .tasks = std::make_shared<DownloadTaskMap>(),
            .controls = std::make_shared<DownloadControlMap>(),
            .multi_thread_controls = std::make_shared<MultiThreadControlMap>(),
            .services = std::make_shared<DownloadServices>(clock_, curl_transport()),
        };
    }

    std::filesystem::path root_, home_, config_, downloads_;
    std::shared_ptr<RecordingEvents> events_;
    std::shared_ptr<test::ManualClock> clock_;
    std::shared_ptr<DownloadServices> services_;
    EngineHost host_;
    mutable std::mutex log_mutex_;
    std::vector<LogLine> log_;
};

// An engine test with a loopback server of its own for each test.
class ServedEngineTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        server_ = std::make_unique<test::TestServer>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        server_.reset();
    }

    // Starts the task and answers it as its run left it.
    DownloadTask run(const std::string& id) {
        EXPECT_TRUE(start_download(host(), id).ok());
        services_->transfers.wait_idle();
        return *find_task(tasks(), id);
    }
    // A task that downloads `route`, served at `path`, into `folder`.
    std::string create_served_task(const std::string& path, const test::Route& route,
                                   const std::filesystem::path& folder) {
        server_->route(path, route);
        auto id = create_download_task(host(), server_->url(path), std::string("file.bin"),
                                       folder.string());
        EXPECT_TRUE(id.ok());
        return *id;
    }
    DownloadTask task(const std::string& id) const { return *find_task(tasks(), id); }
    // Waits until the file at `path` holds some bytes: the transfer is under way.
    static bool wait_for_bytes(const std::string& path) {
        for (int i = 0; i < 3000; ++i) {
            std::error_code ignored;
            if (std::filesystem::file_size(path, ignored) > 0 && !ignored) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The GET requests the server has had for `path`, in order.
    std::vector<test::Request> gets(const std::string& path) const {
        std::vector<test::Request> found;
        for (auto& request : server_->log().for_path(path)) {
            if (request.method == "GET") found.push_back(request);
        }
        return found;
    }

    std::unique_ptr<test::TestServer> server_;
};

}  // namespace quorin::download::testing
