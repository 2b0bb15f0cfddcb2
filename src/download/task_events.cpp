#include "download/task_events.hpp"

#include "download/task_json.hpp"

namespace quorin::download {

Result<void> emit_task_event(const shell::AppHandle& app, std::string_view event,
                             const DownloadTask& task) {
    return app.emit(event, download_task_json(task));
}

}  // namespace quorin::download
