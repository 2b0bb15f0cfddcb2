#pragma once
// The application handle that commands, jobs and handlers receive: managed state by type,
// the command pool, events, windows, dialogs and the exit request. Cheap to copy.
#include <memory>
#include <string_view>
#include <utility>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "shell/app_backend.hpp"
#include "shell/state_manager.hpp"

namespace quorin::shell {

class AppHandle {
  public:
    AppHandle(std::shared_ptr<AppBackend> backend, std::shared_ptr<StateManager> state,
              std::shared_ptr<asio::thread_pool> runtime)
        : backend_(std::move(backend)), state_(std::move(state)), runtime_(std::move(runtime)) {}

    template <class T>
    std::shared_ptr<T> state() const {
        return state_->get<T>();
    }
    StateManager& states() const { return *state_; }

    // Runs `task` on the command pool; the caller does not wait for it.
    template <class F>
    void spawn(F&& task) const {
        asio::post(*runtime_, std::forward<F>(task));
    }
    asio::thread_pool& runtime() const { return *runtime_; }

    Result<void> emit(std::string_view event, std::string_view payload_json) const {
        return backend_->emit(event, payload_json);
    }

    AppBackend& backend() const { return *backend_; }
    std::shared_ptr<AppBackend> shared_backend() const { return backend_; }

  private:
    std::shared_ptr<AppBackend> backend_;
    std::shared_ptr<StateManager> state_;
    std::shared_ptr<asio::thread_pool> runtime_;
};

}  // namespace quorin::shell
