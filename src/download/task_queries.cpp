// get_download_tasks and get_download_progress: snapshots of the registry.
#include "download/commands.hpp"
#include "download/registries.hpp"
#include "download/registry_access.hpp"

namespace quorin::download {

std::vector<DownloadTask> get_download_tasks(const EngineHost& host) {
    auto tasks = host.tasks;
    std::lock_guard lock(tasks->mutex);
    std::vector<DownloadTask> result;
    result.reserve(tasks->map.size());
    for (const auto& [id, task] : tasks->map) result.push_back(task);
    return result;
}

std::optional<DownloadTask> get_download_progress(const EngineHost& host,
                                                  const std::string& task_id) {
    return find_task(*host.tasks, task_id);
}

}  // namespace quorin::download
