#pragma once
// A host without a window for core tests and the invoke harness: events are recorded (and
// handed to a listener), windows exist only when a test adds them, dialogs are answered from a
// script, exit requests are recorded.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_backend.hpp"

namespace quorin::testing {

struct RecordedEvent {
    std::string name;
    std::string payload;  // the JSON text as emitted
};

class HeadlessHost : public shell::AppBackend {
  public:
    Result<void> emit(std::string_view event, std::string_view payload_json) override;
    bool has_window(std::string_view label) override;
    Result<bool> is_window_visible(std::string_view label) override;
    Result<void> show_window(std::string_view label) override;
    Result<void> hide_window(std::string_view label) override;
    Result<void> focus_window(std::string_view label) override;
    int show_message_dialog(const shell::MessageDialog& dialog) override;
    void request_exit(int code) override;

    // Events.
    std::vector<RecordedEvent> events() const;
    std::vector<RecordedEvent> events_named(std::string_view name) const;
    // Waits until at least `count` events named `name` were emitted; false on time-out.
    bool wait_for_event(std::string_view name, std::size_t count = 1,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Called, outside the host's lock, for every emitted event.
    void set_event_listener(std::function<void(const RecordedEvent&)> listener);
    // From now on events go to the listener only and are not kept: for a harness that runs
    // for long and never looks back, the kept events would grow with every download.
    void stop_keeping_events();
    // Every later emission fails with `error`.
    void fail_emissions(std::string error);

    // Windows: none until added. Requests are recorded as "show main", "hide main", "focus main".
    void add_window(std::string label, bool visible);
    std::vector<std::string> window_requests() const;
    void fail_window_requests(std::string error);
    // While held, window requests wait (on the caller's thread) until released.
    void hold_window_requests();
    void release_window_requests();

    // Dialogs: answered in order from the script, -1 (dismissed) once it runs out.
    void script_dialog_answers(std::vector<int> answers);
    std::vector<shell::MessageDialog> dialogs() const;

    // Exit requests.
    std::optional<int> exit_code() const;
    void set_exit_listener(std::function<void(int)> listener);

  private:
    Result<void> window_request(std::string_view verb, std::string_view label);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
    std::function<void(const RecordedEvent&)> event_listener_;
    bool keep_events_ = true;
    std::optional<std::string> emission_error_;
    std::map<std::string, bool, std::less<>> windows_;  // label → visible
    std::vector<std::string> window_requests_;
    std::optional<std::string> window_error_;
    bool windows_held_ = false;
    std::deque<int> dialog_answers_;
    std::vector<shell::MessageDialog> dialogs_;
    std::optional<int> exit_code_;
    std::function<void(int)> exit_listener_;
};

}  // namespace quorin::testing
