#pragma once
// The core as the program starts it (three empty registries, the command pool, the opener the
// opener service registers, the real dispatcher) on a headless host, with calls made the way
// the shell makes them.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"
#include "shell/bridge/invoke.hpp"
#include "shell/services/opener.hpp"
#include "support/headless_host.hpp"

namespace quorin::testing {

using Answer = shell::InvokeResponder::Answer;

class HeadlessApp {
  public:
    // The opener service starts with `opener` and registers it, as in the program.
    explicit HeadlessApp(std::shared_ptr<shell::Opener> opener = shell::desktop_opener());
    ~HeadlessApp();  // waits for the running command tasks
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    const shell::AppHandle& handle() const { return handle_; }
    HeadlessHost& host() const { return *host_; }

    // Dispatches one call; `done` gets its answer (on whichever thread answers). A name the
    // dispatcher does not know is rejected with "Command NAME not found", as the shell does.
    void invoke_async(std::string command, shell::InvokePayload payload,
                      std::function<void(Answer)> done) const;

    // Dispatches one call and waits for its answer; a call not answered within `timeout`
    // gives {false, "no answer within the time-out"}.
    Answer invoke(std::string command, shell::InvokePayload payload = nlohmann::json::object(),
                  std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  private:
    std::shared_ptr<HeadlessHost> host_;
    std::shared_ptr<asio::thread_pool> pool_;
    shell::AppHandle handle_;
};

}  // namespace quorin::testing
