#pragma once
// Threads that a service starts for work that waits (a dialog, a transfer), so that neither
// the main loop nor the command pool waits. All are joined when the owner goes away. What a
// thread's work throws is reported on standard error; it never ends the program.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "util/guarded.hpp"

namespace quorin::shell {

class OwnedThreads {
  public:
    OwnedThreads() = default;
    OwnedThreads(const OwnedThreads&) = delete;
    OwnedThreads& operator=(const OwnedThreads&) = delete;
    ~OwnedThreads() { join_all(); }

    void start(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        reap_finished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back({std::thread([work = std::move(work), done] {
                                util::run_guarded("thread", work);
                                done->store(true);
                            }),
                            done});
    }

    void join_all() {
        std::list<Entry> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (Entry& entry : threads) entry.thread.join();
    }

  private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Joining a thread whose work is over returns at once.
    void reap_finished() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::list<Entry> threads_;
};

}  // namespace quorin::shell
