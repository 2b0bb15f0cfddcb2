/*
 * Wraps the task and control registries so that each call locks one mutex for one short step. Task
 * lookups return copies, which stay valid after the lock is released but do not follow later
 * changes. A control channel is registered under a task id, reached through that id, and erased
 * only after a check on its receivers.
 */
#include "download/registry_access.hpp"

namespace quorin::download {

std::optional<DownloadTask> find_task(DownloadTaskMap& tasks, const std::string& id) {
    std::lock_guard lock(tasks.mutex);
    auto found = tasks.map.find(id);
    if (found == tasks.map.end()) return std::nullopt;
    return found->second;
}

std::optional<DownloadTask> update_task(DownloadTaskMap& tasks, const std::string& id,
                                        const std::function<void(DownloadTask&)>& change) {
    std::lock_guard lock(tasks.mutex);
    auto found = tasks.map.find(id);
    if (found == tasks.map.end()) return std::nullopt;
    // Runs under the lock, so change must not call back into this registry: the mutex is not
    // recursive.
    change(found->second);
    return found->second;
}

std::vector<std::string> registered_paths(DownloadTaskMap& tasks) {
    std::lock_guard lock(tasks.mutex);
    std::vector<std::string> paths;
    paths.reserve(tasks.map.size());
    for (const auto& [id, task] : tasks.map) paths.push_back(task.file_path);
    return paths;
}

ControlReceiver register_control_channel(DownloadControlMap& controls, const std::string& id) {
    auto [sender, receiver] = util::broadcast_channel<DownloadControl>(kControlChannelCapacity);
    std::lock_guard lock(controls.mutex);
    // Replaces a sender already stored under this id, so later controls go through the new
    // channel.
    controls.map.insert_or_assign(id, std::move(sender));
    return std::move(receiver);
}

void send_control(DownloadControlMap& controls, const std::string& id, DownloadControl::Kind kind) {
    std::lock_guard lock(controls.mutex);
    auto found = controls.map.find(id);
    // A send that reaches no worker is no error.
    if (found != controls.map.end()) (void)found->second.send(DownloadControl{kind, id});
}

void remove_own_control(DownloadControlMap& controls, const std::string& id,
                        const ControlReceiver& receiver) {
    std::lock_guard lock(controls.mutex);
    auto found = controls.map.find(id);
    // A newer channel may have taken this id meanwhile; erasing it unchecked would cut off its
    // receiver.
    if (found != controls.map.end() && found->second.feeds(receiver)) controls.map.erase(found);
}

void remove_unheard_control(DownloadControlMap& controls, const std::string& id) {
    std::lock_guard lock(controls.mutex);
    auto found = controls.map.find(id);
    // Checked and erased under one lock, so no registration can replace the entry in between.
    if (found != controls.map.end() && found->second.receiver_count() == 0)
        controls.map.erase(found);
}

}  // namespace quorin::download
