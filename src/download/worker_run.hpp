#pragma once
// State shared by the two halves of a single-stream worker run: the connection and request
// half (download_worker.cpp) and the transfer half (transfer_loop.cpp).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "download/download_record.hpp"
#include "download/engine_host.hpp"
#include "download/http_transport.hpp"
#include "download/registry_access.hpp"
#include "download/services.hpp"
#include "download/target_file.hpp"
#include "download/task.hpp"
#include "download/task_status.hpp"
#include "util/result.hpp"

namespace quorin::download {

// How a worker that did not fail ended.
enum class WorkerOutcome {
    Completed,
    Paused,
    Cancelled,
    TaskGone,    // the task left the registry; nothing was changed
    Superseded,  // a newer run of the task took over its channel; nothing was changed
};

class WorkerRun {
  public:
    WorkerRun(const EngineHost& host, DownloadServices& services, DownloadTask record,
              ControlReceiver& control);

    const EngineHost& host;
    DownloadServices& services;
    DownloadTask record;  // the worker's own copy; only its progress and validators change
    ControlReceiver& control;
    std::unique_ptr<HttpClient> client;
    DownloadTask published;          // the registered task as the last publish stored it
    std::optional<TargetFile> file;  // the target file, once this run has opened it
    DownloadRecord file_record;      // what the record beside the file says, once it is open

    // The registered task after a change, or why nothing was changed.
    struct Updated {
        std::optional<WorkerOutcome> stopped;  // TaskGone or Superseded: nothing was changed
        DownloadTask task;
    };

    // Changes the registered task in place and answers a copy. The test for a newer run is
    // made under the registry's lock, so a superseded worker never writes over a newer run.
    Updated update(const std::function<void(DownloadTask&)>& change);

    // Stores the record's sizes, progress and speed in the registry, the status following
    // `event` (so a pause or cancel of the user stays), then emits "download_progress".
    // Answers why the worker must stop, when it must.
    std::optional<WorkerOutcome> publish(StatusEvent event = StatusEvent::WorkerReported);

    // The engine's claim on the open file, taken anew from its descriptor: done whenever the
    // run stops writing, so that the claim knows the file as the run leaves it.
    void claim_file();
    // Writes the record beside the open file, describing it as it stands now; nothing is
    // written when another file has taken its place at the path.
    Result<void> write_file_record();
    // Runs now the deletion that the task's cancel or removal queued for its file, which
    // deletes the engine's file at the task's path (this run's, its claim taken anew, or an
    // earlier run's when this one opened none) and its record, nothing else that stands there,
    // and logs a failure. The run deletes nothing of its own accord: each cancel or removal
    // deletes once, and says once when it cannot. One queued only after this runs as the run
    // lets go of the file; a cancel whose event could not be sent takes its deletion back.
    void run_queued_deletion();

    // True once a newer start or resume of the task has replaced this run's channel.
    bool superseded() const { return control.closed(); }

    // Looks once at the channel, as for each received piece. A pause or cancel of the task, a
    // newer run and the task's removal end the run: the task shows the pause or cancel (a pause
    // counts `downloaded`, when given, as the bytes in the file), the outcome is kept in
    // `stop`, and the answer is true.
    bool must_stop(std::optional<std::uint64_t> downloaded = std::nullopt);
    // The same look as the transport asks it, while a request or a read waits for the server.
    StopCheck stop_check(std::optional<std::uint64_t> downloaded = std::nullopt) {
        return [this, downloaded] { return must_stop(downloaded); };
    }
    // Waits `span` unless the run must stop first: then false, with `stop` set.
    bool wait(std::chrono::milliseconds span,
              std::optional<std::uint64_t> downloaded = std::nullopt);
    std::optional<WorkerOutcome> stop;

    // The file at the target path is now of the version `described` names: the record and the
    // task's validators follow it.
    void describe_file(DownloadRecord described);

    void log(const std::string& line) const { host.log_out(line); }

    // Percent of the whole file, 0 while the size is unknown, never above 100.
    double progress_of(std::uint64_t downloaded) const;

  private:
    std::optional<WorkerOutcome> obey_control(std::optional<std::uint64_t> downloaded);
    WorkerOutcome stop_for_user(StatusEvent event, std::optional<std::uint64_t> downloaded);
};

// What the request half hands to the transfer half.
// The target file is the run's open `file`.
struct TransferStart {
    std::unique_ptr<HttpReply> reply;
    std::uint64_t offset = 0;                   // bytes already on disk
    std::optional<std::uint64_t> expected_end;  // where the body must end, when announced
};

// The transfer half: read, write, report and obey control messages until the end.
Result<WorkerOutcome> run_transfer(WorkerRun& run, TransferStart start);

// Marks the task Completed (unless the user stopped it) with `downloaded` bytes on disk and
// announces it.
WorkerOutcome finish_download(WorkerRun& run, std::uint64_t downloaded);

// The server says the `length` bytes on disk are the whole file.
WorkerOutcome finish_already_complete(WorkerRun& run, std::uint64_t length);

// One run of the task's download, from the first request to the finished file.
Result<WorkerOutcome> download_worker(const EngineHost& host, DownloadServices& services,
                                      DownloadTask task, ControlReceiver& control);

}  // namespace quorin::download
