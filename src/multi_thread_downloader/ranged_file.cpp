#include "multi_thread_downloader/ranged_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quorin::multi_thread_downloader {

RangedFileWriter::~RangedFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> RangedFileWriter::write_at(std::uint64_t offset, std::span<const char> bytes) {
    return detail::write_all_at(fd_, offset, bytes, ::pwrite);
}

namespace detail {

Result<void> write_all_at(int fd, std::uint64_t offset, std::span<const char> bytes,
                          PositionedWrite write) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("write failed: ") + std::strerror(errno));
        }
        if (written == 0) return fail("write failed: no byte was written");
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return {};
}

}  // namespace detail

}  // namespace quorin::multi_thread_downloader
