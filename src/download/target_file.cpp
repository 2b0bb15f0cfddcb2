#include "download/target_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorin::download {

namespace {

Error system_error(int error) { return fail(std::strerror(error)); }

}  // namespace

Result<TargetFile> TargetFile::open(const std::string& path, Mode mode) {
    int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_APPEND;
    if (mode == Mode::CreateNew) flags |= O_CREAT | O_EXCL;
    if (mode == Mode::Replace) flags |= O_TRUNC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return system_error(errno);
    return TargetFile(fd);
}

TargetFile::~TargetFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> TargetFile::write_all(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return system_error(errno);
        if (written == 0) return fail("写入文件失败: 未写入任何字节");
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

Result<void> TargetFile::truncate() {
    if (::ftruncate(fd_, 0) != 0) return system_error(errno);
    return {};
}

Result<std::optional<std::uint64_t>> existing_length(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::optional<std::uint64_t>{};
        return system_error(errno);
    }
    if (!S_ISREG(info.st_mode)) return fail("目标路径不是普通文件: " + path);
    return std::optional<std::uint64_t>{static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace quorin::download
