#include "app/shut_down.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "download/registries.hpp"
#include "download/services.hpp"

namespace quorin::app {

namespace {

void pause_single_stream(download::DownloadControlMap& controls) {
    std::lock_guard lock(controls.mutex);
    for (auto& [id, sender] : controls.map) {
        (void)sender.send(download::DownloadControl{download::DownloadControl::Kind::Pause, id});
    }
}

void pause_multi_thread(download::MultiThreadControlMap& controls) {
    std::lock_guard lock(controls.mutex);
    for (auto& [id, sender] : controls.map) {
        (void)sender.send(multi_thread_downloader::DownloadControl::Pause);
    }
}

}  // namespace

bool stop_work(const shell::StateManager& states, asio::thread_pool& pool,
               std::chrono::milliseconds grace) {
    pool.stop();
    pause_single_stream(*states.get<download::DownloadControlMap>());
    pause_multi_thread(*states.get<download::MultiThreadControlMap>());
    return download::services_of(states)->transfers.wait_idle_for(grace);
}

void end_process(const shell::StateManager& states, asio::thread_pool& pool, int code) {
    (void)stop_work(states, pool, kTransferGrace);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace quorin::app
