// Placeholder bodies answering from the registries until the engine lands.
#include "download/commands.hpp"

#include "download/registries.hpp"

namespace quorin::download {

Result<std::string> create_download_task(const shell::AppHandle&, const std::string&,
                                         const std::optional<std::string>&,
                                         const std::optional<std::string>&) {
    return fail("not implemented");
}
Result<void> start_download(const shell::AppHandle&, const std::string&) {
    return fail("下载任务不存在");
}
Result<void> pause_download(const shell::AppHandle&, const std::string&) { return {}; }
Result<void> resume_download(const shell::AppHandle&, const std::string&) {
    return fail("任务不存在");
}
Result<void> cancel_download(const shell::AppHandle&, const std::string&) { return {}; }
Result<void> remove_download_task(const shell::AppHandle&, const std::string&) { return {}; }

std::vector<DownloadTask> get_download_tasks(const shell::AppHandle& app) {
    auto tasks = app.state<DownloadTaskMap>();
    std::lock_guard lock(tasks->mutex);
    std::vector<DownloadTask> result;
    for (const auto& [id, task] : tasks->map) result.push_back(task);
    return result;
}

std::optional<DownloadTask> get_download_progress(const shell::AppHandle& app,
                                                  const std::string& task_id) {
    auto tasks = app.state<DownloadTaskMap>();
    std::lock_guard lock(tasks->mutex);
    auto found = tasks->map.find(task_id);
    if (found == tasks->map.end()) return std::nullopt;
    return found->second;
}

Result<std::vector<std::string>> create_copy_download(const shell::AppHandle&,
                                                      const std::string&, std::uint32_t) {
    return fail("原始下载任务不存在");
}
Result<std::string> get_download_directory() { return fail("not implemented"); }
Result<void> set_download_directory(const std::string&) { return fail("not implemented"); }

}  // namespace quorin::download
