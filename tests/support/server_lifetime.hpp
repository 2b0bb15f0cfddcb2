#pragma once
// The stop state shared by a listener and its connection threads: stop() wakes every wait and
// shuts down every registered socket so that blocked reads and writes return.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace quorin::test {

class ServerLifetime {
  public:
    bool stopping() const { return stopping_.load(); }
    void stop();

    // Sleeps for `duration` unless the server stops first; true when it stopped.
    bool sleep_for(std::chrono::steady_clock::duration duration);

    // A connection registers its socket for the time it owns it; unregister before closing it so
    // that stop() never touches a descriptor that was already reused.
    void register_socket(int fd);
    void unregister_socket(int fd);

  private:
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::set<int> sockets_;
};

}  // namespace quorin::test
