/*
 * Keeps the received requests in one vector under a mutex, so the server's threads can add while a
 * test reads copies or waits on the condition variable for a count.
 */
#include "support/request_log.hpp"

namespace quorin::test {

void RequestLog::add(Request request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    // Notified after the lock is released, so a woken waiter finds the mutex free.
    arrived_.notify_all();
}

std::vector<Request> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Request> RequestLog::for_path(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> matching;
    for (const auto& request : requests_) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

std::size_t RequestLog::count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool RequestLog::wait_for_count(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so requests that came earlier count, except those
    // that clear() dropped.
    return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

}  // namespace quorin::test
