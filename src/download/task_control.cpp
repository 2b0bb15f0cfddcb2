// start_download, pause_download, resume_download, cancel_download, remove_download_task.
#include <string>

#include "download/commands.hpp"
#include "download/download_job.hpp"
#include "download/owned_file.hpp"
#include "download/registry_access.hpp"
#include "download/services.hpp"
#include "download/task_events.hpp"
#include "download/task_json.hpp"
#include "download/task_status.hpp"

namespace quorin::download {

namespace {

void set_status(DownloadTask& task, StatusEvent event) {
    task.status = next_status(task.status, event);
}

}  // namespace

Result<void> start_download(const EngineHost& host, const std::string& task_id) {
    auto services = host.services;
    auto tasks = host.tasks;
    auto controls = host.controls;
    host.log_out("收到开始下载请求，任务ID: " + task_id);
    DownloadTask started;
    ControlReceiver control;
    {
        // Two starts of one task never both pass the status test.
        std::lock_guard starting(services->control);
        auto task = find_task(*tasks, task_id);
        host.log_out(std::string("从管理器中获取任务: ") + (task ? "true" : "false"));
        if (!task) return fail("下载任务不存在");
        host.log_out("任务当前状态: " + std::string(fmt_download_status(task->status)));
        if (task->status == DownloadStatus::Downloading) return fail("任务已在下载中");
        control = register_control_channel(*controls, task_id);
        auto updated = update_task(*tasks, task_id,
                                   [](DownloadTask& t) { set_status(t, StatusEvent::Started); });
        if (!updated) {
            // Removed meanwhile: a removed task stays removed.
            remove_own_control(*controls, task_id, control);
            return fail("下载任务不存在");
        }
        started = *updated;
    }
    host.log_out("任务状态已更新为下载中");
    auto emitted = emit_task_event(host, kStatusChanged, started);
    if (!emitted) return fail(emitted.error());
    host.log_out("已发送状态更新事件");
    host.log_out("启动异步下载任务");
    auto spawned = spawn_download_job(host, started, std::move(control), JobKind::Start);
    if (!spawned) return fail(spawned.error());
    host.log_out("start_download函数执行完成");
    return {};
}

Result<void> pause_download(const EngineHost& host, const std::string& task_id) {
    send_control(*host.controls, task_id, DownloadControl::Kind::Pause);
    bool changed = false;
    auto paused = update_task(*host.tasks, task_id, [&](DownloadTask& t) {
        changed = t.status == DownloadStatus::Downloading;
        set_status(t, StatusEvent::PauseRequested);
    });
    if (!paused || !changed) return {};
    return emit_task_event(host, kStatusChanged, *paused);
}

Result<void> resume_download(const EngineHost& host, const std::string& task_id) {
    auto services = host.services;
    auto tasks = host.tasks;
    auto controls = host.controls;
    DownloadTask resumed;
    ControlReceiver control;
    {
        std::lock_guard resuming(services->control);
        auto task = find_task(*tasks, task_id);
        if (!task) return fail("任务不存在");
        if (task->status != DownloadStatus::Paused) return fail("任务不是暂停状态，无法恢复");
        control = register_control_channel(*controls, task_id);
        bool still_paused = false;
        auto updated = update_task(*tasks, task_id, [&](DownloadTask& t) {
            // A cancel that came in between keeps the task cancelled.
            still_paused = t.status == DownloadStatus::Paused;
            if (still_paused) set_status(t, StatusEvent::Started);
        });
        if (!updated || !still_paused) {
            remove_own_control(*controls, task_id, control);
            return fail(updated ? "任务不是暂停状态，无法恢复" : "任务不存在");
        }
        resumed = *updated;
    }
    (void)emit_task_event(host, kStatusChanged, resumed);
    host.log_out("恢复下载任务: " + task_id);
    return spawn_download_job(host, resumed, std::move(control), JobKind::Resume);
}

Result<void> cancel_download(const EngineHost& host, const std::string& task_id) {
    auto services = host.services;
    send_control(*host.controls, task_id, DownloadControl::Kind::Cancel);
    // A finished download stays finished: a stale list must not turn cancel into deletion.
    bool finished = false;
    std::optional<DownloadTask> cancelled;
    std::uint64_t deletion = 0;
    {
        // The deletion is queued with the status change, before any start can follow it: the
        // run of such a start deletes the cancelled file first and begins from nothing, and
        // a run still going deletes it as it ends, never in the middle of its writes.
        std::lock_guard cancelling(services->control);
        cancelled = update_task(*host.tasks, task_id, [&](DownloadTask& t) {
            finished = t.status == DownloadStatus::Completed;
            if (!finished) set_status(t, StatusEvent::CancelRequested);
        });
        if (cancelled && !finished) {
            deletion = services->transfers.queue_deletion(
                cancelled->file_path, [&files = services->files, log = host.log,
                                       path = cancelled->file_path, url = cancelled->url] {
                    // A file left behind is named, and so is one that could not go back.
                    if (auto deleted = files.remove(path, url); !deleted)
                        log(util::LogStream::Err, deletion_failed_line(path, deleted.error()));
                });
        }
    }
    if (!cancelled || finished) return {};
    auto emitted = emit_task_event(host, kStatusChanged, *cancelled);
    if (!emitted) {
        services->transfers.withdraw_deletion(cancelled->file_path, deletion);
        return fail(emitted.error());
    }
    services->transfers.run_deletions(cancelled->file_path);
    return {};
}

Result<void> remove_download_task(const EngineHost& host, const std::string& task_id) {
    // A worker still running for the task stops at its next chunk and finds the task gone.
    send_control(*host.controls, task_id, DownloadControl::Kind::Cancel);
    std::optional<DownloadTask> removed;
    {
        auto tasks = host.tasks;
        std::lock_guard lock(tasks->mutex);
        if (auto found = tasks->map.find(task_id); found != tasks->map.end()) {
            removed = std::move(found->second);
            tasks->map.erase(found);
        }
    }
    if (!removed) return {};
    remove_unheard_control(*host.controls, task_id);
    auto services = host.services;
    // Only what the engine wrote for the task goes; a file of somebody else's stays. A run
    // still going for the task runs this deletion as it ends.
    services->transfers.queue_deletion(
        removed->file_path,
        [&files = services->files, log = host.log, path = removed->file_path, url = removed->url] {
            auto deleted = files.remove(path, url);
            if (!deleted) {
                log(util::LogStream::Err, deletion_failed_line(path, deleted.error()));
            } else if (*deleted) {
                log(util::LogStream::Out, "已删除文件: " + path);
            }
        });
    services->transfers.run_deletions(removed->file_path);
    return {};
}

}  // namespace quorin::download
