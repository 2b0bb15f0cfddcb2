#include "multi_thread_downloader/download_job.hpp"

#include <exception>

#include <nlohmann/json.hpp>

#include "download/registries.hpp"

namespace quorin::multi_thread_downloader {

namespace {
std::string json_string(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string error_event_payload(const std::string& task_id, const std::string& error) {
    return json_string("{\"task_id\": " + json_string(task_id) +
                       ", \"error\": " + json_string(error) + "}");
}

void multi_thread_download_job(download::EngineHost host, std::string task_id, std::string url,
                               std::string file_path, MultiThreadDownloader downloader,
                               ControlReceiver control) {
    // Knows the job's own entry apart from one a later start made after a cancel took its own.
    const ControlReceiver own = control.resubscribe();
    Result<void> result;
    try {
        result = downloader.download(host, task_id, url, file_path, std::move(control));
    } catch (const std::exception& error) {  // nothing unexpected may end the process
        result = fail(error.what());
    }
    if (result) {
        host.log_out("多线程下载完成: " + task_id);
    } else {
        host.log_out("多线程下载失败: " + task_id + " - " + result.error());
        (void)host.emit(kErrorEvent, error_event_payload(task_id, result.error()));
    }
    // Only the job's own entry goes: after a cancel, the id may hold a later download's.
    auto registry = host.multi_thread_controls;
    std::lock_guard lock(registry->mutex);
    auto found = registry->map.find(task_id);
    if (found != registry->map.end() && found->second.feeds(own)) registry->map.erase(found);
}

}  // namespace quorin::multi_thread_downloader
