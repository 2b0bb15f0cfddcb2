#include "multi_thread_downloader/ranged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace quorin::multi_thread_downloader {

namespace {
Error system_error(const std::string& what, const std::string& path) {
    return fail(what + " " + path + ": " + std::strerror(errno));
}
}  // namespace

Result<void> create_sized_file(const std::string& path, std::uint64_t size) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) return fail(error.message() + ": " + parent.string());
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return system_error("cannot create", path);
    const bool fits = size <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    const bool sized = fits && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    const int saved = fits ? errno : EFBIG;
    ::close(fd);
    if (!sized) {
        errno = saved;
        return system_error("cannot set the length of", path);
    }
    return {};
}

Result<std::uint64_t> file_length(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return system_error("cannot read", path);
    return static_cast<std::uint64_t>(info.st_size);
}

void remove_file(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

Result<RangedFileWriter> RangedFileWriter::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return system_error("cannot open", path);
    return RangedFileWriter(fd);
}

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
