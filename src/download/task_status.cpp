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

std::string_view status_name(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::Pending: return "Pending";
        case DownloadStatus::Downloading: return "Downloading";
        case DownloadStatus::Paused: return "Paused";
        case DownloadStatus::Completed: return "Completed";
        case DownloadStatus::Cancelled: return "Cancelled";
        case DownloadStatus::Failed: return "Failed";
        case DownloadStatus::Error: return "Error";
    }
    return "Error";
}

}  // namespace quorin::download
