#pragma once
// Every request the test server received, in arrival order; safe to read while the server runs.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

#include "support/http_message.hpp"

namespace quorin::test {

class RequestLog {
  public:
    void add(Request request);
    std::vector<Request> all() const;
    std::vector<Request> for_path(std::string_view path) const;
    std::size_t count() const;
    void clear();
    // Waits until at least `count` requests have arrived; false if `limit` passed first. A guard
    // against a hung test, not a timing measure: give it a generous limit.
    bool wait_for_count(std::size_t count, std::chrono::milliseconds limit) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Request> requests_;
};

}  // namespace quorin::test
