#pragma once
// The end of the process once the event loop has ended. Command tasks and transfers may still
// run on threads of their own; the process must not destroy what they use under them.
#include <chrono>

#include <asio/thread_pool.hpp>

#include "shell/state_manager.hpp"

namespace quorin::app {

// How long transfers get to stop at their next piece of data before the process ends anyway.
inline constexpr std::chrono::milliseconds kTransferGrace{2000};

// Ends the work that is left: no queued command starts any more, and every running download,
// single-stream and multi-thread, is paused (its file stays as written, resumable). Waits at
// most `grace` for the single-stream transfers to end; true when they all did.
bool stop_work(const shell::StateManager& states, asio::thread_pool& pool,
               std::chrono::milliseconds grace);

// stop_work, then ends the process with `code`, its output flushed, without running the
// destructors of the process's state: threads that are still running may use it.
[[noreturn]] void end_process(const shell::StateManager& states, asio::thread_pool& pool, int code);

}  // namespace quorin::app
