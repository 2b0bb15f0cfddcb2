#include "multi_thread_downloader/commands.hpp"

#include "download/registries.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "multi_thread_downloader/downloader.hpp"
#include "util/guarded.hpp"

namespace quorin::multi_thread_downloader {

namespace {

// Sends `message` to the download under `task_id` and logs `line`; the registry stays locked
// throughout, and a cancel also takes the entry out, which closes the channel.
Result<void> steer(const download::EngineHost& host, const std::string& task_id,
                   DownloadControl message, const char* line) {
    auto registry = host.multi_thread_controls;
    std::lock_guard lock(registry->mutex);
    auto found = registry->map.find(task_id);
    if (found == registry->map.end()) return fail("未找到多线程下载任务: " + task_id);
    (void)found->second.send(message);  // nobody listening is not an error
    host.log_out(line + task_id);
    if (message == DownloadControl::Cancel) registry->map.erase(found);
    return {};
}

}  // namespace

Result<void> start_multi_thread_download(const download::EngineHost& host,
                                         const std::string& task_id, const std::string& url,
                                         const std::string& file_path) {
    Result<MultiThreadDownloader> downloader = default_downloader();
    if (!downloader) {
        host.log_err(downloader.error());
        return Error{downloader.error()};
    }
    return start_multi_thread_download(host, task_id, url, file_path, std::move(*downloader));
}

Result<void> start_multi_thread_download(const download::EngineHost& host,
                                         const std::string& task_id, const std::string& url,
                                         const std::string& file_path,
                                         MultiThreadDownloader downloader) {
    auto [sender, receiver] =
        util::broadcast_channel<DownloadControl>(download::kControlChannelCapacity);
    auto registry = host.multi_thread_controls;
    {
        std::lock_guard lock(registry->mutex);
        // Replacing the entry of a download that still runs would leave it without controls.
        if (registry->map.contains(task_id)) return fail("多线程下载任务已在运行: " + task_id);
        registry->map.emplace(task_id, sender);
    }
    // The transfer gets threads of its own: it must not hold a command-pool thread.
    std::shared_ptr<util::ThreadStarter> threads = downloader.threads;
    // The job owns what it uses; std::function needs a copyable callable.
    auto control = std::make_shared<ControlReceiver>(std::move(receiver));
    Result<std::thread> job = threads->start(
        [host, task_id, url, file_path, downloader = std::move(downloader), control]() mutable {
            util::run_guarded("multi-thread download", [&] {
                multi_thread_download_job(host, task_id, url, file_path, std::move(downloader),
                                          std::move(*control));
            });
        });
    if (!job) {
        // Nothing runs for the id: its entry goes, unless a later start has replaced it.
        std::lock_guard lock(registry->mutex);
        auto found = registry->map.find(task_id);
        if (found != registry->map.end() && found->second.same_channel(sender)) {
            registry->map.erase(found);
        }
        return fail("无法创建下载线程: " + job.error());
    }
    job->detach();
    return {};
}

Result<void> pause_multi_thread_download(const download::EngineHost& host,
                                         const std::string& task_id) {
    return steer(host, task_id, DownloadControl::Pause, "发送暂停信号给多线程下载任务: ");
}

Result<void> resume_multi_thread_download(const download::EngineHost& host,
                                          const std::string& task_id) {
    return steer(host, task_id, DownloadControl::Resume, "发送恢复信号给多线程下载任务: ");
}

Result<void> cancel_multi_thread_download(const download::EngineHost& host,
                                          const std::string& task_id) {
    return steer(host, task_id, DownloadControl::Cancel, "发送取消信号给多线程下载任务: ");
}

}  // namespace quorin::multi_thread_downloader
