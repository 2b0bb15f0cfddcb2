#include "download/worker_run.hpp"

#include <algorithm>

#include "download/task_events.hpp"

namespace quorin::download {

WorkerRun::WorkerRun(const EngineHost& host_in, DownloadServices& services_in,
                     DownloadTask record_in, ControlReceiver& control_in)
    : host(host_in), services(services_in), record(std::move(record_in)), control(control_in) {}

WorkerRun::Updated WorkerRun::update(const std::function<void(DownloadTask&)>& change) {
    auto tasks = host.tasks;
    std::lock_guard lock(tasks->mutex);
    if (superseded()) return {WorkerOutcome::Superseded, {}};
    auto found = tasks->map.find(record.id);
    if (found == tasks->map.end()) return {WorkerOutcome::TaskGone, {}};
    change(found->second);
    return {std::nullopt, found->second};
}

std::optional<WorkerOutcome> WorkerRun::publish(StatusEvent event) {
    auto updated = update([&](DownloadTask& task) {
        task.total_size = record.total_size;
        task.downloaded_size = record.downloaded_size;
        task.progress = record.progress;
        task.speed = record.speed;
        task.status = next_status(task.status, event);
    });
    if (updated.stopped) return updated.stopped;
    record.status = updated.task.status;
    published = std::move(updated.task);
    (void)emit_task_event(host, kProgress, published);
    return std::nullopt;
}

void WorkerRun::claim_file() {
    if (!file) return;
    if (auto now = file->identity()) services.files.claim(record.file_path, *now);
}

Result<void> WorkerRun::write_file_record() {
    if (!file) return {};
    auto now = file->identity();
    if (!now) return fail(now.error());
    return write_record(record.file_path, *now, file_record);
}

void WorkerRun::remove_own_file() {
    claim_file();
    (void)services.files.remove(record.file_path, record.url);
}

double WorkerRun::progress_of(std::uint64_t downloaded) const {
    if (record.total_size == 0) return 0.0;
    double percent =
        static_cast<double>(downloaded) / static_cast<double>(record.total_size) * 100.0;
    return std::min(percent, 100.0);
}

}  // namespace quorin::download
