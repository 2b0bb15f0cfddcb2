// create_download_task and create_copy_download: register Pending tasks with their channels.
// Names are chosen with no lock held, since that looks at the disk, which may be slow or fail;
// the creation lock covers only the checks against the registry and the insertions.
#include <algorithm>
#include <limits>
#include <set>

#include "download/commands.hpp"
#include "download/download_settings_file.hpp"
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

std::set<std::string> normal_registered_paths(DownloadTaskMap& tasks) {
    std::set<std::string> paths;
    for (const std::string& path : registered_paths(tasks)) paths.insert(normal_path(path));
    return paths;
}

// Paths held by registered tasks when the creation looked, plus those it has chosen since. A
// path is also held when something stands there on disk that is not a partial download of the
// same URL: a new task never writes into a file that is not the engine's. A creation that
// finds one of its names taken meanwhile by another creation chooses again: each time it sees
// more names as taken, and the numbering's bound ends even a crowd of creations of one name.
class PathReservations {
  public:
    explicit PathReservations(DownloadTaskMap& tasks) : taken_(normal_registered_paths(tasks)) {}

    // `name` made unique in `folder` for a download of `url`; the answer's path counts as
    // taken from now on.
    Result<std::string> claim(const std::string& folder, const std::string& name,
                              const std::string& url) {
        auto unique = unique_file_name(folder, name, [&](const std::string& path) -> Result<bool> {
            return taken_.contains(normal_path(path)) || held_by_another(path, url);
        });
        if (unique.ok()) taken_.insert(normal_path(join_path(folder, *unique)));
        return unique;
    }

  private:
    std::set<std::string> taken_;
};

// True when a task registered since the names were chosen holds one of `paths`.
bool any_registered(DownloadTaskMap& tasks, const std::vector<std::string>& paths) {
    const std::set<std::string> registered = normal_registered_paths(tasks);
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return registered.contains(normal_path(path));
    });
}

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

// The copies' names and paths for the numbers after `source`'s copy count.
struct CopyPlan {
    DownloadTask source;
    std::vector<std::string> names;
    std::vector<std::string> paths;
};

Result<CopyPlan> plan_copies(DownloadTaskMap& tasks, const std::string& original_id,
                             std::uint32_t count) {
    auto source = find_task(tasks, original_id);
    if (!source) return fail("原始下载任务不存在");
    if (count > std::numeric_limits<std::uint32_t>::max() - source->copy_count) {
        return fail("副本编号已用尽，无法再创建副本");
    }
    CopyPlan plan{*source, {}, {}};
    PathReservations reservations(tasks);
    const std::string folder = folder_of(source->file_path);
    for (std::uint32_t n = 1; n <= count; ++n) {
        auto name = reservations.claim(
            folder, copy_file_name(source->file_name, source->copy_count + n), source->url);
        if (!name.ok()) return fail(name.error());
        plan.paths.push_back(join_path(folder, *name));
        plan.names.push_back(std::move(*name));
    }
    return plan;
}

// Takes the plan's copy numbers from the source, unless the source changed meanwhile or a
// task took one of its paths: false then, and nothing changed. The caller holds the creation
// lock, so no other creation registers anything in between.
Result<bool> take_copy_numbers(DownloadTaskMap& tasks, const CopyPlan& plan) {
    if (any_registered(tasks, plan.paths)) return false;
    std::lock_guard lock(tasks.mutex);
    auto found = tasks.map.find(plan.source.id);
    if (found == tasks.map.end()) return fail("原始下载任务不存在");
    if (found->second.copy_count != plan.source.copy_count) return false;
    found->second.copy_count += static_cast<std::uint32_t>(plan.names.size());
    return true;
}

// The body of create_copy_download.
Result<std::vector<std::string>> make_copies(const EngineHost& host, DownloadServices& services,
                                             const std::string& original_id, std::uint32_t count) {
    if (count > kMaxCopiesPerCall) {
        return fail("副本数量不能超过" + std::to_string(kMaxCopiesPerCall) + "个");
    }
    auto tasks = host.tasks;
    for (;;) {
        auto plan = plan_copies(*tasks, original_id, count);
        if (!plan.ok()) return fail(plan.error());
        std::vector<DownloadTask> copies;
        {
            std::lock_guard creating(services.creation);
            auto taken = take_copy_numbers(*tasks, *plan);
            if (!taken.ok()) return fail(taken.error());
            if (!*taken) continue;
            for (std::size_t i = 0; i < plan->names.size(); ++i) {
                const std::uint32_t number =
                    plan->source.copy_count + static_cast<std::uint32_t>(i) + 1;
                DownloadTask copy =
                    pending_task(original_id + "_copy_" + std::to_string(number), plan->source.url,
                                 plan->names[i], plan->paths[i], services.clock->unix_millis());
                copy.total_size = plan->source.total_size;
                copy.is_copy = true;
                copy.original_id = original_id;
                register_task(host, copy);
                copies.push_back(std::move(copy));
            }
        }
        std::vector<std::string> ids;
        for (const DownloadTask& copy : copies) {
            (void)emit_task_event(host, kTaskCreated, copy);
            ids.push_back(copy.id);
        }
        if (auto now = find_task(*tasks, original_id)) {
            (void)emit_task_event(host, kStatusChanged, *now);
        }
        return ids;
    }
}

Result<std::string> copy_instead(const EngineHost& host, DownloadServices& services,
                                 const std::string& existing_id) {
    auto copies = make_copies(host, services, existing_id, 1);
    if (!copies.ok()) return fail(copies.error());
    return copies->front();
}

// The folder given, else the configured one. Without a settings folder that is the default
// folder; a settings file that cannot be read is the creation's error, never a reason to put
// the task somewhere the user did not choose.
Result<std::string> folder_for_new_task(const std::optional<std::string>& download_path) {
    if (download_path) return *download_path;
    auto configured = get_download_directory();
    if (!configured && configured.error() == kNoSettingsFolder) {
        return platform::default_download_dir().string();
    }
    return configured;
}

}  // namespace

Result<std::string> create_download_task(const EngineHost& host, const std::string& url,
                                         const std::optional<std::string>& file_name,
                                         const std::optional<std::string>& download_path) {
    auto services = host.services;
    auto tasks = host.tasks;
    if (auto existing = non_copy_task_with_url(*tasks, url)) {
        return copy_instead(host, *services, *existing);
    }
    auto chosen = folder_for_new_task(download_path);
    if (!chosen) return fail(chosen.error());
    const std::string folder = *chosen;
    const std::string wanted = safe_file_name(file_name ? *file_name : file_name_from_url(url));
    for (;;) {
        auto name = PathReservations(*tasks).claim(folder, wanted, url);
        if (!name.ok()) return fail(name.error());
        const std::string path = join_path(folder, *name);
        std::optional<std::string> existing;
        DownloadTask task;
        {
            std::lock_guard creating(services->creation);
            // An overlapping creation of the same URL, or of the same path, came first.
            existing = non_copy_task_with_url(*tasks, url);
            if (!existing) {
                if (any_registered(*tasks, {path})) continue;
                task = pending_task("download_" + std::to_string(services->next_id_millis()), url,
                                    *name, path, services->clock->unix_millis());
                register_task(host, task);
            }
        }
        if (existing) return copy_instead(host, *services, *existing);
        auto emitted = emit_task_event(host, kTaskCreated, task);
        if (!emitted) return fail(emitted.error());
        return task.id;
    }
}

Result<std::vector<std::string>> create_copy_download(const EngineHost& host,
                                                      const std::string& original_task_id,
                                                      std::uint32_t copy_count) {
    return make_copies(host, *host.services, original_task_id, copy_count);
}

}  // namespace quorin::download
