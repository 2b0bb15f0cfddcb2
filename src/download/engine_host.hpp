#pragma once
// What the program gives both download engines: where their events and log lines go, the
// three registries, and the single-stream engine's services. The command layer builds one
// from the application handle; tests and benchmarks build their own without any window host.
#include <memory>
#include <string>
#include <string_view>

#include "download/registries.hpp"
#include "download/services.hpp"
#include "util/log_line.hpp"
#include "util/result.hpp"

namespace quorin::download {

class EventSink {
  public:
    virtual ~EventSink() = default;

    // Delivers `event` with its JSON payload to every listener of the page. May be called from
    // any thread; must not block on the page. Fails only when the event cannot be delivered
    // at all; the engines never undo a change because its event was lost.
    virtual Result<void> emit(std::string_view event, std::string_view payload_json) = 0;
};

struct EngineHost {
    std::shared_ptr<EventSink> events;
    util::LogSink log;
    std::shared_ptr<DownloadTaskMap> tasks;
    std::shared_ptr<DownloadControlMap> controls;
    std::shared_ptr<MultiThreadControlMap> multi_thread_controls;
    std::shared_ptr<DownloadServices> services;

    Result<void> emit(std::string_view event, std::string_view payload_json) const {
        return events->emit(event, payload_json);
    }
    void log_out(const std::string& line) const { log(util::LogStream::Out, line); }
    void log_err(const std::string& line) const { log(util::LogStream::Err, line); }
};

}  // namespace quorin::download
