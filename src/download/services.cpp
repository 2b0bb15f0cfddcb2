#include "download/services.hpp"

namespace quorin::download {

DownloadServices::DownloadServices(std::shared_ptr<util::Clock> clock_in,
                                   std::shared_ptr<HttpTransport> transport_in,
                                   std::shared_ptr<util::ThreadStarter> threads)
    : clock(std::move(clock_in)),
      transport(std::move(transport_in)),
      transfers(std::move(threads)) {
    worker_http.user_agent = kWorkerUserAgent;
}

std::uint64_t DownloadServices::next_id_millis() {
    std::uint64_t now = clock->unix_millis();
    std::uint64_t last = last_id_millis_.load();
    std::uint64_t chosen = 0;
    do {
        chosen = now > last ? now : last + 1;
    } while (!last_id_millis_.compare_exchange_weak(last, chosen));
    return chosen;
}

std::shared_ptr<DownloadServices> services_of(const shell::StateManager& states) {
    if (states.has<DownloadServices>()) return states.get<DownloadServices>();
    // Shared by every handle of the process and kept to its end: transfer threads may still
    // use it while the process exits.
    static auto* shared = new std::shared_ptr<DownloadServices>(
        std::make_shared<DownloadServices>(util::steady_clock(), curl_transport()));
    return *shared;
}

}  // namespace quorin::download
