#pragma once
// A download job: one run of a task's worker on a transfer thread, then the bookkeeping the
// worker leaves to it (Failed on an error, and the removal of its own control sender).
#include "download/engine_host.hpp"
#include "download/registry_access.hpp"
#include "download/task.hpp"
#include "util/result.hpp"

namespace quorin::download {

enum class JobKind { Start, Resume };

// Spawns the job and returns at once. `control` is the receiver of the channel the command
// registered for this run. When no thread can be started for it, the run fails as a job's
// would (log line, Failed, events, sender removed) and the error is answered.
Result<void> spawn_download_job(const EngineHost& host, DownloadTask task, ControlReceiver control,
                                JobKind kind);

}  // namespace quorin::download
