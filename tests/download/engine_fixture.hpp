#pragma once
// A headless application for engine tests: real registries, a recording event host, a clock
// the test drives, captured log lines, and a scratch folder as HOME and XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "download/registries.hpp"
#include "download/services.hpp"
#include "shell/app_handle.hpp"
#include "support/manual_clock.hpp"

namespace quorin::download::testing {

struct RecordedEvent {
    std::string name;
    nlohmann::json payload;
};

class RecordingBackend final : public shell::AppBackend {
  public:
    Result<void> emit(std::string_view event, std::string_view payload_json) override {
        std::lock_guard lock(mutex_);
        if (failing_) return fail("emit failed");
        events_.push_back({std::string(event), nlohmann::json::parse(payload_json)});
        return {};
    }
    bool has_window(std::string_view) override { return false; }
    Result<bool> is_window_visible(std::string_view) override { return false; }
    Result<void> show_window(std::string_view) override { return {}; }
    Result<void> hide_window(std::string_view) override { return {}; }
    Result<void> focus_window(std::string_view) override { return {}; }
    int show_message_dialog(const shell::MessageDialog&) override { return -1; }
    void request_exit(int) override {}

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
    LogStream stream;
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

        backend_ = std::make_shared<RecordingBackend>();
        clock_ = every_wait_passes_at_once();
        auto states = std::make_shared<shell::StateManager>();
        states->manage(std::make_shared<DownloadTaskMap>());
        states->manage(std::make_shared<DownloadControlMap>());
        states->manage(std::make_shared<MultiThreadControlMap>());
        services_ = std::make_shared<DownloadServices>(
            clock_, curl_transport(), [this](LogStream stream, const std::string& line) {
                std::lock_guard lock(log_mutex_);
                log_.push_back({stream, line});
            });
        services_->worker_http.connect_timeout = std::chrono::seconds(5);
        states->manage(services_);
        app_ = std::make_unique<shell::AppHandle>(backend_, states,
                                                  std::make_shared<asio::thread_pool>(2));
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

    const shell::AppHandle& app() const { return *app_; }
    DownloadTaskMap& tasks() const { return *app_->state<DownloadTaskMap>(); }
    DownloadControlMap& controls() const { return *app_->state<DownloadControlMap>(); }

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
            if (line->stream == LogStream::Err) return line->text;
        }
        return {};
    }
    std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto& event : backend_->events()) names.push_back(event.name);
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

    std::filesystem::path root_, home_, config_, downloads_;
    std::shared_ptr<RecordingBackend> backend_;
    std::shared_ptr<test::ManualClock> clock_;
    std::shared_ptr<DownloadServices> services_;
    std::unique_ptr<shell::AppHandle> app_;
    mutable std::mutex log_mutex_;
    std::vector<LogLine> log_;
};

}  // namespace quorin::download::testing
