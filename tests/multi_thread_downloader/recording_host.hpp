#pragma once
// An engine host for the downloader's tests: the real registries, the program's log lines and
// an event sink that records every emitted event.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "download/engine_host.hpp"
#include "download/registries.hpp"

namespace quorin::multi_thread_downloader::testing {

struct Emitted {
    std::string event;
    std::string payload;
};

class RecordingEvents final : public download::EventSink {
  public:
    Result<void> emit(std::string_view event, std::string_view payload) override {
        std::lock_guard lock(mutex_);
        emitted_.push_back({std::string(event), std::string(payload)});
        arrived_.notify_all();
        return {};
    }

    std::vector<Emitted> named(const std::string& event) const {
        std::lock_guard lock(mutex_);
        std::vector<Emitted> found;
        for (const Emitted& e : emitted_)
            if (e.event == event) found.push_back(e);
        return found;
    }

    // Waits for the `count`-th event named `event`; false if `limit` (a guard against a hung
    // test, not a timing measure) passed first.
    bool wait_for(const std::string& event, std::size_t count = 1,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return count_locked(event) >= count; });
    }

    // Waits for the first of the outcome events of a download.
    std::string wait_for_outcome(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, limit, [&] {
            return count_locked("multi_thread_download_completed") +
                       count_locked("multi_thread_download_error") >
                   0;
        });
        for (const Emitted& e : emitted_)
            if (e.event == "multi_thread_download_completed" ||
                e.event == "multi_thread_download_error")
                return e.event;
        return "none";
    }

  private:
    std::size_t count_locked(const std::string& event) const {
        std::size_t n = 0;
        for (const Emitted& e : emitted_) n += e.event == event;
        return n;
    }

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Emitted> emitted_;
};

struct RecordingHost {
    bool has_entry(const std::string& task_id) const {
        auto registry = host.multi_thread_controls;
        std::lock_guard lock(registry->mutex);
        return registry->map.contains(task_id);
    }

    // A job removes its registry entry as its very last step; waiting for that means the
    // job's thread has done all its work.
    bool wait_until_no_entry(const std::string& task_id,
                             std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
        const auto give_up = std::chrono::steady_clock::now() + limit;
        while (has_entry(task_id)) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
    download::EngineHost host{
        .events = events,
        .log = util::standard_log_sink(),
        .tasks = std::make_shared<download::DownloadTaskMap>(),
        .controls = std::make_shared<download::DownloadControlMap>(),
        .multi_thread_controls = std::make_shared<download::MultiThreadControlMap>(),
        .services = nullptr,  // the single-stream engine's; this downloader has its own
    };
};

}  // namespace quorin::multi_thread_downloader::testing
