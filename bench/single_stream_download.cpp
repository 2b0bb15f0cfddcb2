// bench-single-stream URL FOLDER: one download through the real engine (commands, job, worker,
// libcurl), as the page would start it; prints the final status and the file's path.
#include <asio/thread_pool.hpp>
#include <iostream>
#include <memory>

#include "download/commands.hpp"
#include "download/registries.hpp"
#include "download/services.hpp"
#include "download/task_json.hpp"
#include "download/task_status.hpp"
#include "shell/app_handle.hpp"

namespace {

using namespace quorin;

// Events go nowhere: the benchmark measures the engine, not a page.
class QuietBackend final : public shell::AppBackend {
  public:
    Result<void> emit(std::string_view, std::string_view) override { return {}; }
    bool has_window(std::string_view) override { return false; }
    Result<bool> is_window_visible(std::string_view) override { return false; }
    Result<void> show_window(std::string_view) override { return {}; }
    Result<void> hide_window(std::string_view) override { return {}; }
    Result<void> focus_window(std::string_view) override { return {}; }
    int show_message_dialog(const shell::MessageDialog&) override { return -1; }
    void request_exit(int) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench-single-stream URL FOLDER\n";
        return 2;
    }
    auto states = std::make_shared<shell::StateManager>();
    states->manage(std::make_shared<download::DownloadTaskMap>());
    states->manage(std::make_shared<download::DownloadControlMap>());
    states->manage(std::make_shared<download::MultiThreadControlMap>());
    auto services = std::make_shared<download::DownloadServices>(
        util::steady_clock(), download::curl_transport(),
        [](download::LogStream, const std::string&) {});
    states->manage(services);
    shell::AppHandle app(std::make_shared<QuietBackend>(), states,
                         std::make_shared<asio::thread_pool>(2));

    auto id = download::create_download_task(app, argv[1], std::nullopt, std::string(argv[2]));
    if (!id) {
        std::cerr << id.error() << "\n";
        return 1;
    }
    if (auto started = download::start_download(app, *id); !started) {
        std::cerr << started.error() << "\n";
        return 1;
    }
    services->transfers.wait_idle();
    auto task = download::get_download_progress(app, *id);
    std::cout << download::fmt_download_status(task->status) << " " << task->file_path << "\n";
    return task->status == download::DownloadStatus::Completed ? 0 : 1;
}
