#include "app/core_state.hpp"

#include <algorithm>
#include <thread>

namespace quorin::app {

DownloadRegistries create_registries() {
    DownloadRegistries registries;
    registries.tasks = std::make_shared<download::DownloadTaskMap>();
    registries.controls = std::make_shared<download::DownloadControlMap>();
    registries.multi_thread_controls = std::make_shared<download::MultiThreadControlMap>();
    return registries;
}

void manage_registries(shell::StateManager& states, DownloadRegistries registries) {
    states.manage(std::move(registries.tasks));
    states.manage(std::move(registries.controls));
    states.manage(std::move(registries.multi_thread_controls));
}

std::shared_ptr<asio::thread_pool> create_command_pool() {
    const unsigned threads = std::max(4u, std::thread::hardware_concurrency());
    return std::make_shared<asio::thread_pool>(threads);
}

}  // namespace quorin::app
