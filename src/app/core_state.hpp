#pragma once
// The start-up state the program and the invoke harness share: the three download
// registries, created empty, and the command pool.
#include <memory>

#include <asio/thread_pool.hpp>

#include "download/registries.hpp"
#include "shell/state_manager.hpp"

namespace quorin::app {

struct DownloadRegistries {
    std::shared_ptr<download::DownloadTaskMap> tasks;
    std::shared_ptr<download::DownloadControlMap> controls;
    std::shared_ptr<download::MultiThreadControlMap> multi_thread_controls;
};

// Tasks, single-stream control channels, multi-thread control channels, in this order, empty.
DownloadRegistries create_registries();

// Hands the three registries to the state manager, in the same order.
void manage_registries(shell::StateManager& states, DownloadRegistries registries);

// The worker pool every command call but greet runs on. Bodies never hold a thread for long,
// but the close confirmation waits on one, so there are always several.
std::shared_ptr<asio::thread_pool> create_command_pool();

}  // namespace quorin::app
