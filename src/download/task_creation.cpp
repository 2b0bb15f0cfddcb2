// create_download_task and create_copy_download: register Pending tasks with their channels.
#include <algorithm>
#include <limits>
#include <set>

#include "download/commands.hpp"
#include "download/file_names.hpp"
#include "download/owned_file.hpp"
#include "download/registry_access.hpp"
#include "download/services.hpp"
#include "download/task_events.hpp"
#include "platform/known_folders.hpp"

namespace quorin::download {

namespace {

// Copies one call may make; the page asks for a handful, and each copy is a task of its own.
constexpr std::uint32_t kMaxCopiesPerCall = 100;

// Paths already held by registered tasks, plus those given out during this creation. A path
// is also held when something stands there on disk that is not a partial download of the same
// URL: a new task never writes into a file that is not the engine's.
class PathReservations {
  public:
    explicit PathReservations(DownloadTaskMap& tasks) {
        for (const std::string& path : registered_paths(tasks)) taken_.insert(normal_path(path));
    }
    // `name` made unique in `folder` for a download of `url`; the answer's path counts as
    // taken from now on.
    std::string claim(const std::string& folder, const std::string& name, const std::string& url) {
        std::string unique = unique_file_name(folder, name, [&](const std::string& path) {
            return taken_.contains(normal_path(path)) || held_by_another(path, url);
        });
        taken_.insert(normal_path(join_path(folder, unique)));
        return unique;
    }

  private:
    std::set<std::string> taken_;
};

DownloadTask pending_task(std::string id, std::string url, std::string name, std::string path,
                          std::uint64_t created_at) {
    DownloadTask task;
    task.id = std::move(id);
    task.url = std::move(url);
    task.file_name = std::move(name);
    task.file_path = std::move(path);
    task.created_at = created_at;
    return task;
}

// Channel first, then the record: a pause can never find the record without its channel.
void register_task(const EngineHost& host, const DownloadTask& task) {
    (void)register_control_channel(*host.controls, task.id);
    auto tasks = host.tasks;
    std::lock_guard lock(tasks->mutex);
    tasks->map.emplace(task.id, task);
}

std::optional<std::string> non_copy_task_with_url(DownloadTaskMap& tasks, const std::string& url) {
    std::lock_guard lock(tasks.mutex);
    for (const auto& [id, task] : tasks.map) {
        if (!task.is_copy && task.url == url) return id;
    }
    return std::nullopt;
}

// Takes `count` copy numbers of the source at once, so overlapping calls never share one.
Result<DownloadTask> reserve_copy_numbers(DownloadTaskMap& tasks, const std::string& id,
                                          std::uint32_t count) {
    std::lock_guard lock(tasks.mutex);
    auto found = tasks.map.find(id);
    if (found == tasks.map.end()) return fail("原始下载任务不存在");
    DownloadTask source = found->second;
    if (count > std::numeric_limits<std::uint32_t>::max() - source.copy_count) {
        return fail("副本编号已用尽，无法再创建副本");
    }
    found->second.copy_count += count;
    return source;
}

// The body of create_copy_download; the caller holds the creation lock.
Result<std::vector<std::string>> make_copies(const EngineHost& host, DownloadServices& services,
                                             const std::string& original_id, std::uint32_t count) {
    if (count > kMaxCopiesPerCall) {
        return fail("副本数量不能超过" + std::to_string(kMaxCopiesPerCall) + "个");
    }
    auto tasks = host.tasks;
    auto source = reserve_copy_numbers(*tasks, original_id, count);
    if (!source) return fail(source.error());
    PathReservations paths(*tasks);
    std::string folder = folder_of(source->file_path);
    std::vector<std::string> ids;
    for (std::uint32_t n = 1; n <= count; ++n) {
        std::uint32_t number = source->copy_count + n;
        std::string name =
            paths.claim(folder, copy_file_name(source->file_name, number), source->url);
        DownloadTask copy =
            pending_task(original_id + "_copy_" + std::to_string(number), source->url, name,
                         join_path(folder, name), services.clock->unix_millis());
        copy.total_size = source->total_size;
        copy.is_copy = true;
        copy.original_id = original_id;
        register_task(host, copy);
        (void)emit_task_event(host, kTaskCreated, copy);
        ids.push_back(copy.id);
    }
    if (auto now = find_task(*tasks, original_id))
        (void)emit_task_event(host, kStatusChanged, *now);
    return ids;
}

std::string folder_for_new_task(const std::optional<std::string>& download_path) {
    if (download_path) return *download_path;
    auto configured = get_download_directory();
    return configured ? *configured : platform::default_download_dir().string();
}

}  // namespace

Result<std::string> create_download_task(const EngineHost& host, const std::string& url,
                                         const std::optional<std::string>& file_name,
                                         const std::optional<std::string>& download_path) {
    auto services = host.services;
    auto tasks = host.tasks;
    DownloadTask task;
    {
        std::lock_guard creating(services->creation);
        if (auto existing = non_copy_task_with_url(*tasks, url)) {
            auto copies = make_copies(host, *services, *existing, 1);
            if (!copies) return fail(copies.error());
            return copies->front();
        }
        std::string id = "download_" + std::to_string(services->next_id_millis());
        std::string folder = folder_for_new_task(download_path);
        std::string name = safe_file_name(file_name ? *file_name : file_name_from_url(url));
        name = PathReservations(*tasks).claim(folder, name, url);
        task = pending_task(std::move(id), url, name, join_path(folder, name),
                            services->clock->unix_millis());
        register_task(host, task);
    }
    auto emitted = emit_task_event(host, kTaskCreated, task);
    if (!emitted) return fail(emitted.error());
    return task.id;
}

Result<std::vector<std::string>> create_copy_download(const EngineHost& host,
                                                      const std::string& original_task_id,
                                                      std::uint32_t copy_count) {
    auto services = host.services;
    std::lock_guard creating(services->creation);
    return make_copies(host, *services, original_task_id, copy_count);
}

}  // namespace quorin::download
