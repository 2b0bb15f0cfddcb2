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

Result<TargetFile> TargetFile::open(const std::string& path, Mode mode,
                                    const std::optional<FileIdentity>& ours) {
    int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_APPEND;
    // O_NONBLOCK: a pipe put at the path is refused below instead of waited on.
    flags |= mode == Mode::CreateNew ? O_CREAT | O_EXCL : O_NONBLOCK;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (mode != Mode::CreateNew && (errno == ELOOP || errno == ENXIO || errno == EISDIR)) {
            return fail(foreign_file_text(path));
        }
        return system_error(errno);
    }
    TargetFile file(fd);
    if (mode == Mode::CreateNew) return file;
    // The file opened must be the one found to be the engine's: between that look and this
    // open another may have taken its place, and it is cut only once it is known.
    auto opened = file.identity();
    if (!opened || !ours || !same_inode(*opened, *ours)) return fail(foreign_file_text(path));
    if (mode == Mode::Replace) {
        if (auto cut = file.truncate(); !cut) return fail(cut.error());
    }
    return file;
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

std::string foreign_file_text(const std::string& path) {
    return "目标位置已有不属于此下载的文件，未改动: " + path;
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
