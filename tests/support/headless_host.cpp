#include "support/headless_host.hpp"

namespace quorin::testing {

Result<void> HeadlessHost::emit(std::string_view event, std::string_view payload_json) {
    RecordedEvent recorded{std::string(event), std::string(payload_json)};
    std::function<void(const RecordedEvent&)> listener;
    {
        std::lock_guard lock(mutex_);
        if (emission_error_) return fail(*emission_error_);
        if (keep_events_) events_.push_back(recorded);
        listener = event_listener_;
    }
    changed_.notify_all();
    if (listener) listener(recorded);
    return {};
}

bool HeadlessHost::has_window(std::string_view label) {
    std::lock_guard lock(mutex_);
    return windows_.contains(label);
}

Result<bool> HeadlessHost::is_window_visible(std::string_view label) {
    std::lock_guard lock(mutex_);
    if (window_error_) return fail(*window_error_);
    auto found = windows_.find(label);
    return found != windows_.end() && found->second;
}

Result<void> HeadlessHost::window_request(std::string_view verb, std::string_view label) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !windows_held_; });
    if (window_error_) return fail(*window_error_);
    window_requests_.push_back(std::string(verb) + " " + std::string(label));
    auto found = windows_.find(label);
    if (found != windows_.end()) {
        if (verb == "show") found->second = true;
        if (verb == "hide") found->second = false;
    }
    return {};
}

Result<void> HeadlessHost::show_window(std::string_view label) {
    return window_request("show", label);
}
Result<void> HeadlessHost::hide_window(std::string_view label) {
    return window_request("hide", label);
}
Result<void> HeadlessHost::focus_window(std::string_view label) {
    return window_request("focus", label);
}

int HeadlessHost::show_message_dialog(const shell::MessageDialog& dialog) {
    std::lock_guard lock(mutex_);
    dialogs_.push_back(dialog);
    if (dialog_answers_.empty()) return -1;
    const int answer = dialog_answers_.front();
    dialog_answers_.pop_front();
    return answer;
}

void HeadlessHost::request_exit(int code) {
    std::function<void(int)> listener;
    {
        std::lock_guard lock(mutex_);
        exit_code_ = code;
        listener = exit_listener_;
    }
    changed_.notify_all();
    if (listener) listener(code);
}

std::vector<RecordedEvent> HeadlessHost::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<RecordedEvent> HeadlessHost::events_named(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedEvent> named;
    for (const auto& event : events_) {
        if (event.name == name) named.push_back(event);
    }
    return named;
}

bool HeadlessHost::wait_for_event(std::string_view name, std::size_t count,
                                  std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        for (const auto& event : events_) seen += event.name == name;
        return seen >= count;
    });
}

void HeadlessHost::set_event_listener(std::function<void(const RecordedEvent&)> listener) {
    std::lock_guard lock(mutex_);
    event_listener_ = std::move(listener);
}

void HeadlessHost::stop_keeping_events() {
    std::lock_guard lock(mutex_);
    keep_events_ = false;
    events_.clear();
}

void HeadlessHost::fail_emissions(std::string error) {
    std::lock_guard lock(mutex_);
    emission_error_ = std::move(error);
}

void HeadlessHost::add_window(std::string label, bool visible) {
    std::lock_guard lock(mutex_);
    windows_[std::move(label)] = visible;
}

std::vector<std::string> HeadlessHost::window_requests() const {
    std::lock_guard lock(mutex_);
    return window_requests_;
}

void HeadlessHost::fail_window_requests(std::string error) {
    std::lock_guard lock(mutex_);
    window_error_ = std::move(error);
}

void HeadlessHost::hold_window_requests() {
    std::lock_guard lock(mutex_);
    windows_held_ = true;
}

void HeadlessHost::release_window_requests() {
    {
        std::lock_guard lock(mutex_);
        windows_held_ = false;
    }
    changed_.notify_all();
}

void HeadlessHost::script_dialog_answers(std::vector<int> answers) {
    std::lock_guard lock(mutex_);
    dialog_answers_.assign(answers.begin(), answers.end());
}

std::vector<shell::MessageDialog> HeadlessHost::dialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

std::optional<int> HeadlessHost::exit_code() const {
    std::lock_guard lock(mutex_);
    return exit_code_;
}

void HeadlessHost::set_exit_listener(std::function<void(int)> listener) {
    std::lock_guard lock(mutex_);
    exit_listener_ = std::move(listener);
}

}  // namespace quorin::testing
