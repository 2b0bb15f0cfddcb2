#include "commands/engine_host_of.hpp"

#include <memory>
#include <utility>

namespace quorin::commands {

namespace {

class HostEvents final : public download::EventSink {
  public:
    explicit HostEvents(std::shared_ptr<shell::AppBackend> backend)
        : backend_(std::move(backend)) {}

    Result<void> emit(std::string_view event, std::string_view payload_json) override {
        return backend_->emit(event, payload_json);
    }

  private:
    std::shared_ptr<shell::AppBackend> backend_;
};

}  // namespace

download::EngineHost engine_host_of(const shell::AppHandle& app) {
    return download::EngineHost{
        .events = std::make_shared<HostEvents>(app.shared_backend()),
        .log = util::standard_log_sink(),
        .tasks = app.state<download::DownloadTaskMap>(),
        .controls = app.state<download::DownloadControlMap>(),
        .multi_thread_controls = app.state<download::MultiThreadControlMap>(),
        .services = download::services_of(app.states()),
    };
}

}  // namespace quorin::commands
