#include "download/download_job.hpp"

#include <memory>

#include "download/services.hpp"
#include "download/task_events.hpp"
#include "download/task_status.hpp"
#include "download/worker_run.hpp"

namespace quorin::download {

namespace {

// What the job does once its worker has ended: a failure marks the task Failed and tells the
// page; in every case the run's own control sender goes.
void finish_job(const EngineHost& host, const DownloadTask& task, ControlReceiver& control,
                JobKind kind, const Result<WorkerOutcome>& outcome) {
    auto controls = host.controls;
    if (outcome) {
        remove_own_control(*controls, task.id, control);
        return;
    }
    host.log_err((kind == JobKind::Start ? "下载失败: " : "恢复下载失败: ") + outcome.error());
    // A removed task stays removed, a newer run keeps its status, and a pause or cancel of the
    // user stays as the user left it.
    bool failed = false;
    auto updated = update_task(*host.tasks, task.id, [&](DownloadTask& t) {
        if (control.closed()) return;
        t.status = next_status(t.status, StatusEvent::JobFailed);
        failed = t.status == DownloadStatus::Failed;
    });
    remove_own_control(*controls, task.id, control);
    if (!updated || !failed) return;
    (void)emit_task_event(host, kStatusChanged, *updated);
    (void)emit_task_event(host, kFailed, *updated);
}

void run_job(const EngineHost& host, DownloadServices& services, const DownloadTask& task,
             ControlReceiver& control, JobKind kind) {
    Result<WorkerOutcome> outcome = [&] {
        // One writer per file: a run waits here while an earlier one still ends.
        TransferThreads::WriterSlot writing(services.transfers, task.file_path);
        return download_worker(host, services, task, control);
    }();
    finish_job(host, task, control, kind, outcome);
}

}  // namespace

Result<void> spawn_download_job(const EngineHost& host, DownloadTask task, ControlReceiver control,
                                JobKind kind) {
    auto services = host.services;
    // The job owns what it uses; std::function needs a copyable callable.
    auto receiver = std::make_shared<ControlReceiver>(std::move(control));
    Result<void> spawned = services->transfers.spawn([host, services, task, receiver, kind] {
        run_job(host, *services, task, *receiver, kind);
    });
    if (spawned) return {};
    // No thread, no job: the run fails here as it would have in the job.
    Result<WorkerOutcome> outcome = fail("无法创建下载线程: " + spawned.error());
    finish_job(host, task, *receiver, kind, outcome);
    return fail(outcome.error());
}

}  // namespace quorin::download
