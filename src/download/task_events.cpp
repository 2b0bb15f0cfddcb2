#include "download/task_events.hpp"

#include "download/task_json.hpp"

namespace quorin::download {

Result<void> emit_task_event(const EngineHost& host, std::string_view event,
                             const DownloadTask& task) {
    return host.emit(event, download_task_json(task));
}

}  // namespace quorin::download
