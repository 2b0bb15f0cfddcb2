#pragma once
// What the single-stream engine needs of the outside world besides the registries, events and
// log: the clock, HTTP, its transfer threads, and the locks that make each command's checks
// and changes one step.
// A host may register its own DownloadServices in the state manager (tests do, with a clock
// they drive); otherwise one shared set with the real clock and libcurl serves.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "download/http_transport.hpp"
#include "download/owned_file.hpp"
#include "download/transfer_threads.hpp"
#include "shell/state_manager.hpp"
#include "util/clock.hpp"

namespace quorin::download {

inline constexpr const char* kWorkerUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

struct DownloadServices {
    DownloadServices(std::shared_ptr<util::Clock> clock, std::shared_ptr<HttpTransport> transport,
                     std::shared_ptr<util::ThreadStarter> threads = util::system_threads());

    std::shared_ptr<util::Clock> clock;
    std::shared_ptr<HttpTransport> transport;
    // The single-stream worker's client: direct connections, no limit on a whole request.
    HttpClientSettings worker_http;
    TransferThreads transfers;
    // The target files the engine may append to, cut or delete.
    OwnedFiles files;

    // Task creation and copies: the last checks against the registry and the insertion as one
    // step. Never held while the disk is looked at, so a slow or failing disk holds up no
    // other creation.
    std::mutex creation;
    // start_download / resume_download: status test, new channel and status change as one step.
    std::mutex control;

    // A task id in milliseconds, never the same twice in this process.
    std::uint64_t next_id_millis();

  private:
    std::atomic<std::uint64_t> last_id_millis_{0};
};

// The host's registered services, else the shared default set.
std::shared_ptr<DownloadServices> services_of(const shell::StateManager& states);

}  // namespace quorin::download
