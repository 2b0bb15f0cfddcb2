#pragma once
// The threads that carry transfers, so that a running download never holds a command-pool
// thread, and the rule of one writer per target file.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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
    // waits until the first lets go. Deletions queued for the path run when a holder takes it
    // (before it writes) and when it lets go.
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

    // Queues `deletion` of the file at `path`, to run while nobody writes it: by the writer
    // when it lets go, else by the next one before it begins, or by run_deletions. So a
    // deletion never falls in the middle of a run, and a run that follows it begins from
    // nothing. Answers a ticket for withdraw_deletion.
    std::uint64_t queue_deletion(const std::string& path, std::function<void()> deletion);
    // Takes a queued deletion back unless it has run.
    void withdraw_deletion(const std::string& path, std::uint64_t ticket);
    // Runs the deletions queued for `path` now when nobody writes it; otherwise its writer
    // runs them when it lets go.
    void run_deletions(const std::string& path);
    // Runs the deletions queued for `path` now, by its writer, which goes on holding the path.
    void run_deletions_as_writer(const std::string& path);

  private:
    struct Deletion {
        std::uint64_t ticket;
        std::function<void()> run;
    };
    // Runs what is queued for `path`, whose slot the caller holds, then lets the slot go
    // when `release`.
    void run_queued(const std::string& path, bool release);

    std::shared_ptr<util::ThreadStarter> threads_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    std::set<std::string> writing_;
    std::map<std::string, std::vector<Deletion>> deletions_;
    std::uint64_t last_ticket_ = 0;
};

}  // namespace quorin::download
