#pragma once
// The one place where a task's status changes. Commands, jobs and workers say what happened;
// this decides the status that follows, so that a user's pause or cancel is never overwritten
// by a worker that has not yet seen it.
#include "download/task.hpp"

namespace quorin::download {

enum class StatusEvent {
    Started,          // start_download / resume_download accepted the task
    PauseRequested,   // pause_download
    CancelRequested,  // cancel_download
    WorkerReported,   // a worker stores its progress
    WorkerPaused,     // a worker obeyed a pause message
    WorkerCancelled,  // a worker obeyed a cancel message
    WorkerResumed,    // a worker obeyed a resume message
    WorkerCompleted,  // a worker received the whole file
    JobFailed,        // the job saw its worker fail
};

DownloadStatus next_status(DownloadStatus current, StatusEvent event);

}  // namespace quorin::download
