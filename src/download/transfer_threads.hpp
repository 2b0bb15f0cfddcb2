#pragma once
// The threads that carry transfers, so that a running download never holds a command-pool
// thread, and the rule of one writer per target file.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "util/result.hpp"
#include "util/thread_starter.hpp"

namespace quorin::download {

class TransferThreads {
  public:
    explicit TransferThreads(std::shared_ptr<util::ThreadStarter> threads = util::system_threads())
        : threads_(std::move(threads)) {}

    // Runs `job` on a thread of its own; the caller does not wait for it. Fails with the
    // system's text when no thread can be started (`job` then never runs).
    Result<void> spawn(std::function<void()> job);

    // Blocks until no spawned job runs any more (tests and shut-down).
    void wait_idle();
    // The same for at most `limit`; false when jobs still run then.
    bool wait_idle_for(std::chrono::milliseconds limit);
    std::size_t running() const;

    // Holds the right to write one file; a second holder of the same path (in any spelling)
    // waits until the first lets go.
    class WriterSlot {
      public:
        WriterSlot(TransferThreads& owner, const std::string& path);
        ~WriterSlot();
        WriterSlot(const WriterSlot&) = delete;
        WriterSlot& operator=(const WriterSlot&) = delete;

      private:
        TransferThreads& owner_;
        std::string path_;
    };

  private:
    std::shared_ptr<util::ThreadStarter> threads_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    std::set<std::string> writing_;
};

}  // namespace quorin::download
