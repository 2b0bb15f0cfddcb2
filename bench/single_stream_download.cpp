// bench-single-stream URL FOLDER: one download through the real engine (commands, job, worker,
// libcurl), as the page would start it; prints the final status and the file's path.
#include <iostream>
#include <memory>

#include "download/commands.hpp"
#include "download/engine_host.hpp"
#include "download/registries.hpp"
#include "download/services.hpp"
#include "download/task_json.hpp"
#include "download/task_status.hpp"

namespace {

using namespace quorin;

// Events go nowhere: the benchmark measures the engine, not a page.
class QuietEvents final : public download::EventSink {
  public:
    Result<void> emit(std::string_view, std::string_view) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench-single-stream URL FOLDER\n";
        return 2;
    }
    auto services = std::make_shared<download::DownloadServices>(util::steady_clock(),
                                                                 download::curl_transport());
    const download::EngineHost host{
        .events = std::make_shared<QuietEvents>(),
        .log = [](util::LogStream, const std::string&) {},
        .tasks = std::make_shared<download::DownloadTaskMap>(),
        .controls = std::make_shared<download::DownloadControlMap>(),
        .multi_thread_controls = std::make_shared<download::MultiThreadControlMap>(),
        .services = services,
    };

    auto id = download::create_download_task(host, argv[1], std::nullopt, std::string(argv[2]));
    if (!id) {
        std::cerr << id.error() << "\n";
        return 1;
    }
    if (auto started = download::start_download(host, *id); !started) {
        std::cerr << started.error() << "\n";
        return 1;
    }
    services->transfers.wait_idle();
    auto task = download::get_download_progress(host, *id);
    std::cout << download::fmt_download_status(task->status) << " " << task->file_path << "\n";
    return task->status == download::DownloadStatus::Completed ? 0 : 1;
}
