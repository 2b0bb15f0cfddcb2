/*
 * Each loop advances by what one system call moved, until nothing is left or a call makes no
 * progress.
 */
#include "pictures/decoder/whole_transfers.hpp"

#include <unistd.h>

#include <cerrno>

namespace quorin::pictures {

bool read_exact(int fd, char* into, std::size_t count) {
    while (count > 0) {
        const ssize_t got = read(fd, into, count);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of input; bytes read before it stay in `into`.
        if (got <= 0) return false;
        into += got;
        count -= std::size_t(got);
    }
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // After 3 of 10 bytes, the next write starts at the fourth.
        bytes.remove_prefix(std::size_t(put));
    }
    return true;
}

}  // namespace quorin::pictures
