#pragma once
// The threads that carry transfers, so that a running download never holds a command-pool
// thread, and the rule of one writer per target file.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace quorin::download {

class TransferThreads {
  public:
    // Runs `job` on a thread of its own; the caller does not wait for it.
    void spawn(std::function<void()> job);

    // Blocks until no spawned job runs any more (tests and shut-down).
    void wait_idle();
    std::size_t running() const;

    // Holds the right to write one file; a second holder of the same path waits until the
    // first lets go.
    class WriterSlot {
      public:
        WriterSlot(TransferThreads& owner, std::string path);
        ~WriterSlot();
        WriterSlot(const WriterSlot&) = delete;
        WriterSlot& operator=(const WriterSlot&) = delete;

      private:
        TransferThreads& owner_;
        std::string path_;
    };

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    std::set<std::string> writing_;
};

}  // namespace quorin::download
