#include "download/task_status.hpp"

namespace quorin::download {

namespace {

// Statuses the user asked for while a worker may still be running; only the user changes them.
bool user_stopped(DownloadStatus status) {
    return status == DownloadStatus::Paused || status == DownloadStatus::Cancelled;
}

}  // namespace

DownloadStatus next_status(DownloadStatus current, StatusEvent event) {
    using S = DownloadStatus;
    switch (event) {
        case StatusEvent::Started:
            return S::Downloading;
        case StatusEvent::PauseRequested:
            return current == S::Downloading ? S::Paused : current;
        case StatusEvent::CancelRequested:
            return S::Cancelled;
        case StatusEvent::WorkerReported:
            return user_stopped(current) ? current : S::Downloading;
        case StatusEvent::WorkerPaused:
            // A cancel that came after the pause wins.
            return current == S::Cancelled ? S::Cancelled : S::Paused;
        case StatusEvent::WorkerCancelled:
            return S::Cancelled;
        case StatusEvent::WorkerResumed:
            return current == S::Cancelled ? S::Cancelled : S::Downloading;
        case StatusEvent::WorkerCompleted:
            return user_stopped(current) ? current : S::Completed;
        case StatusEvent::JobFailed:
            return user_stopped(current) ? current : S::Failed;
    }
    return current;
}

}  // namespace quorin::download
