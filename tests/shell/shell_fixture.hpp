#pragma once
// A display-free host for shell tests: a recording backend and page sink, and a bridge with
// the compiled-in capability set, through which tests invoke like the page does.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <asio/thread_pool.hpp>
#include <nlohmann/json.hpp>

#include "config/capability_set.hpp"
#include "shell/app_backend.hpp"
#include "shell/app_handle.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/page_sink.hpp"
#include "shell/services/event_hub.hpp"

namespace quorin::test {

struct PageCall {
    std::string webview;
    shell::PageRef page;
    std::uint64_t handler;
    nlohmann::json payload;
};

class RecordingPageSink : public shell::PageSink {
  public:
    void dispatch_callback(std::string_view webview, const shell::PageRef& page,
                           std::uint64_t handler, std::string payload_json) override {
        std::lock_guard lock(mutex);
        calls.push_back({std::string(webview), page, handler, nlohmann::json::parse(payload_json)});
    }
    std::vector<PageCall> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }
    std::mutex mutex;
    std::vector<PageCall> calls;
};

// Answers dialogs with scripted choices and reports window facts of one window "main".
class RecordingBackend : public shell::AppBackend {
  public:
    explicit RecordingBackend(std::shared_ptr<shell::EventHub> events)
        : events_(std::move(events)) {}

    Result<void> emit(std::string_view event, std::string_view payload) override {
        return events_->emit(event, payload);
    }
    bool has_window(std::string_view label) override { return label == "main"; }
    Result<bool> is_window_visible(std::string_view) override { return facts.visible; }
    Result<void> show_window(std::string_view) override { return {}; }
    Result<void> hide_window(std::string_view) override { return {}; }
    Result<void> focus_window(std::string_view) override { return {}; }
    int show_message_dialog(const shell::MessageDialog& dialog) override {
        std::lock_guard lock(mutex);
        messages.push_back(dialog);
        return message_answer;
    }
    void request_exit(int) override {}
    Result<std::optional<std::vector<std::string>>> show_file_dialog(
        const shell::FileDialog& dialog) override {
        std::lock_guard lock(mutex);
        file_dialogs.push_back(dialog);
        return picked;
    }
    Result<shell::WindowFacts> window_facts(std::string_view label) override {
        if (label != "main") return fail("no window \"" + std::string(label) + "\"");
        return facts;
    }
    Result<void> toggle_maximize(std::string_view label) override {
        if (label != "main") return fail("no window \"" + std::string(label) + "\"");
        facts.maximized = !facts.maximized;
        return {};
    }

    std::mutex mutex;
    std::vector<shell::MessageDialog> messages;
    std::vector<shell::FileDialog> file_dialogs;
    int message_answer = 0;
    std::optional<std::vector<std::string>> picked;
    shell::WindowFacts facts;

  private:
    std::shared_ptr<shell::EventHub> events_;
};

struct Answer {
    bool ok;
    std::string text;
    nlohmann::json json() const { return nlohmann::json::parse(text); }
};

// The main window's embedded page, the view's page `page`.
inline shell::InvokeOrigin local_main(shell::PageRef page = {1, "page-1"}) {
    return {"main", "main", true, "app://localhost/index.html", std::move(page)};
}

class ShellHost {
  public:
    explicit ShellHost(shell::InvokeHandler handler = {})
        : sink(std::make_shared<RecordingPageSink>()),
          events(std::make_shared<shell::EventHub>(sink)),
          backend(std::make_shared<RecordingBackend>(events)),
          state(std::make_shared<shell::StateManager>()),
          pool(std::make_shared<asio::thread_pool>(2)),
          bridge(shell::AppHandle(backend, state, pool),
                 std::make_shared<shell::AccessAuthority>(config::main_capability_tables()),
                 std::move(handler)) {}

    ~ShellHost() { pool->join(); }

    // Invokes like the page and waits for the answer (at most 10 s, so a lost answer fails
    // the test instead of hanging it).
    Answer call(const std::string& command, nlohmann::json args = nlohmann::json::object(),
                shell::InvokeOrigin origin = local_main()) {
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        bridge.invoke({command, std::move(args),
                       shell::InvokeResponder([promise](shell::InvokeResponder::Answer a) {
                           promise->set_value({a.ok, std::move(a.text)});
                       }),
                       std::move(origin)});
        if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            return {false, "<no answer>"};
        }
        return answer.get();
    }

    std::shared_ptr<RecordingPageSink> sink;
    std::shared_ptr<shell::EventHub> events;
    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<shell::StateManager> state;
    std::shared_ptr<asio::thread_pool> pool;
    shell::Bridge bridge;
};

}  // namespace quorin::test
