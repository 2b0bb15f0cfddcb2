#include "download/worker_run.hpp"

#include <algorithm>

#include "download/owned_file.hpp"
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
        task.etag = record.etag;
        task.last_modified = record.last_modified;
        task.content_encoding = record.content_encoding;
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

void WorkerRun::run_queued_deletion() {
    claim_file();
    services.transfers.run_deletions_as_writer(record.file_path);
}

bool WorkerRun::must_stop(std::optional<std::uint64_t> downloaded) {
    if (stop) return true;
    stop = obey_control(downloaded);
    return stop.has_value();
}

std::optional<WorkerOutcome> WorkerRun::obey_control(std::optional<std::uint64_t> downloaded) {
    if (superseded()) return WorkerOutcome::Superseded;
    DownloadControl message;
    if (control.try_recv(message) != util::RecvStatus::Message) return std::nullopt;
    if (message.task_id != record.id) return std::nullopt;
    switch (message.kind) {
        case DownloadControl::Kind::Pause:
            return stop_for_user(StatusEvent::WorkerPaused, downloaded);
        case DownloadControl::Kind::Cancel:
            return stop_for_user(StatusEvent::WorkerCancelled, downloaded);
        case DownloadControl::Kind::Resume: {
            log("收到恢复下载信号: " + record.id);
            auto updated = update([](DownloadTask& task) {
                task.status = next_status(task.status, StatusEvent::WorkerResumed);
            });
            if (updated.stopped) return updated.stopped;
            (void)emit_task_event(host, kStatusChanged, updated.task);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A pause or cancel: the piece in hand, if any, is not written, so the file holds exactly what
// the task reports.
WorkerOutcome WorkerRun::stop_for_user(StatusEvent event, std::optional<std::uint64_t> downloaded) {
    auto updated = update([&](DownloadTask& task) {
        task.status = next_status(task.status, event);
        if (event == StatusEvent::WorkerPaused && downloaded) {
            task.downloaded_size = *downloaded;
            task.progress = progress_of(*downloaded);
        }
    });
    if (updated.stopped) return *updated.stopped;
    bool cancelled = updated.task.status == DownloadStatus::Cancelled;
    if (cancelled) run_queued_deletion();
    (void)emit_task_event(host, kStatusChanged, updated.task);
    return cancelled ? WorkerOutcome::Cancelled : WorkerOutcome::Paused;
}

bool WorkerRun::wait(std::chrono::milliseconds span, std::optional<std::uint64_t> downloaded) {
    util::Clock& clock = *services.clock;
    const util::Clock::time_point until = clock.now() + span;
    util::Clock::duration left = span;
    for (;;) {
        if (must_stop(downloaded)) return false;
        // A message, or the close of the channel by a newer run, ends the sleep early.
        if (clock.sleep_for(left, control.news())) return true;
        left = until - clock.now();
        if (left <= util::Clock::duration::zero()) return !must_stop(downloaded);
    }
}

void WorkerRun::describe_file(DownloadRecord described) {
    file_record = std::move(described);
    record.etag = file_record.etag;
    record.last_modified = file_record.last_modified;
    record.content_encoding = file_record.content_encoding;
}

double WorkerRun::progress_of(std::uint64_t downloaded) const {
    if (record.total_size == 0) return 0.0;
    double percent =
        static_cast<double>(downloaded) / static_cast<double>(record.total_size) * 100.0;
    return std::min(percent, 100.0);
}

}  // namespace quorin::download
