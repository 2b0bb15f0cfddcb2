/*
 * Ends blocking calls at shutdown through one flag, one mutex and a set of descriptors.
 */
#include "support/server_lifetime.hpp"

#include <sys/socket.h>

namespace quorin::test {

void ServerLifetime::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a sleeper cannot miss the wake between its check and its wait.
        stopping_ = true;
        for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    wake_.notify_all();
}

bool ServerLifetime::sleep_for(std::chrono::steady_clock::duration duration) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, duration, [&] { return stopping_.load(); });
}

void ServerLifetime::register_socket(int fd) {
    std::lock_guard lock(mutex_);
    // stop() has already walked the set, so nobody else would shut this latecomer down.
    if (stopping_) ::shutdown(fd, SHUT_RDWR);
    sockets_.insert(fd);
}

void ServerLifetime::unregister_socket(int fd) {
    std::lock_guard lock(mutex_);
    sockets_.erase(fd);
}

}  // namespace quorin::test
