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
    std::unique_lock lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return !owner_.writing_.contains(path_); });
    owner_.writing_.insert(path_);
}

TransferThreads::WriterSlot::~WriterSlot() {
    std::lock_guard lock(owner_.mutex_);
    owner_.writing_.erase(path_);
    owner_.changed_.notify_all();
}

}  // namespace quorin::download
