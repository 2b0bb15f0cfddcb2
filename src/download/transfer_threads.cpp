#include "download/transfer_threads.hpp"

#include "download/file_names.hpp"
#include "util/guarded.hpp"

namespace quorin::download {

Result<void> TransferThreads::spawn(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    Result<std::thread> started = threads_->start([this, job = std::move(job)] {
        util::run_guarded("download transfer", job);
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
    });
    if (!started) {
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
        return fail(started.error());
    }
    started->detach();
    return {};
}

void TransferThreads::wait_idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ == 0; });
}

bool TransferThreads::wait_idle_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return running_ == 0; });
}

std::size_t TransferThreads::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

TransferThreads::WriterSlot::WriterSlot(TransferThreads& owner, const std::string& path)
    : owner_(owner), path_(normal_path(path)) {
    {
        std::unique_lock lock(owner_.mutex_);
        owner_.changed_.wait(lock, [&] { return !owner_.writing_.contains(path_); });
        owner_.writing_.insert(path_);
    }
    owner_.run_queued(path_, /*release=*/false);
}

TransferThreads::WriterSlot::~WriterSlot() { owner_.run_queued(path_, /*release=*/true); }

std::uint64_t TransferThreads::queue_deletion(const std::string& path,
                                              std::function<void()> deletion) {
    std::lock_guard lock(mutex_);
    const std::uint64_t ticket = ++last_ticket_;
    deletions_[normal_path(path)].push_back({ticket, std::move(deletion)});
    return ticket;
}

void TransferThreads::withdraw_deletion(const std::string& path, std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    auto found = deletions_.find(normal_path(path));
    if (found == deletions_.end()) return;
    std::erase_if(found->second, [&](const Deletion& d) { return d.ticket == ticket; });
    if (found->second.empty()) deletions_.erase(found);
}

void TransferThreads::run_deletions(const std::string& path) {
    const std::string normal = normal_path(path);
    {
        std::lock_guard lock(mutex_);
        if (writing_.contains(normal)) return;  // its writer runs them when it lets go
        writing_.insert(normal);
    }
    run_queued(normal, /*release=*/true);
}

void TransferThreads::run_deletions_as_writer(const std::string& path) {
    run_queued(normal_path(path), /*release=*/false);
}

void TransferThreads::run_queued(const std::string& path, bool release) {
    for (;;) {
        std::vector<Deletion> due;
        {
            std::lock_guard lock(mutex_);
            auto found = deletions_.find(path);
            if (found == deletions_.end()) {
                // Nothing is queued once the slot is free: a deletion queued from now on finds
                // the path free and is run by whoever queued it.
                if (release) {
                    writing_.erase(path);
                    changed_.notify_all();
                }
                return;
            }
            due = std::move(found->second);
            deletions_.erase(found);
        }
        for (Deletion& deletion : due) util::run_guarded("download deletion", deletion.run);
    }
}

}  // namespace quorin::download
