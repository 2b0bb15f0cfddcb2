#include "multi_thread_downloader/download_target.hpp"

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

Error system_error(const std::string& what, const std::string& path, int error) {
    return fail(what + " " + path + ": " + std::strerror(error));
}

Error too_long(const std::string& path) { return fail("文件名或路径过长: " + path); }

// O_EXCL makes the creation refuse anything at the path, a link of any kind included: the
// file opened is always one this call made.
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK: a pipe put at the path fails at once instead of waiting for a reader.
constexpr int kOpenExisting = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

}  // namespace

Result<std::shared_ptr<DownloadTarget>> DownloadTarget::create(const std::string& path,
                                                               std::uint64_t size) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error == std::errc::filename_too_long) return too_long(path);
        if (error) return fail(error.message() + ": " + parent.string());
    }
    const int fd = ::open(path.c_str(), kCreateNew, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return fail("目标路径已存在，不会覆盖: " + path);
        if (errno == ENAMETOOLONG) return too_long(path);
        return system_error("cannot create", path, errno);
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const bool fits = size <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    const bool sized = known && fits && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    const int saved = fits ? errno : EFBIG;
    ::close(fd);
    if (!sized) {
        // The file is this call's own: left behind, it would refuse every later download here.
        if (known) DownloadTarget(path, info.st_dev, info.st_ino).remove();
        return system_error("cannot set the length of", path, saved);
    }
    return std::shared_ptr<DownloadTarget>(new DownloadTarget(path, info.st_dev, info.st_ino));
}

bool DownloadTarget::ours(const struct stat& info) const {
    return S_ISREG(info.st_mode) && info.st_dev == device_ && info.st_ino == inode_;
}

Error DownloadTarget::replaced() const { return fail("目标文件已被替换或删除: " + path_); }

Result<RangedFileWriter> DownloadTarget::open_writer() const {
    const int fd = ::open(path_.c_str(), kOpenExisting);
    if (fd < 0) {
        // Gone (ENOENT), or a link (ELOOP), a folder or a pipe stands there now.
        if (errno == ENOENT || errno == ELOOP || errno == EISDIR || errno == ENXIO)
            return replaced();
        return system_error("cannot open", path_, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !ours(info)) {
        ::close(fd);
        return replaced();
    }
    return RangedFileWriter::adopt(fd);
}

Result<std::uint64_t> DownloadTarget::length() const {
    struct stat info {};
    if (::lstat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT) return replaced();
        return system_error("cannot read", path_, errno);
    }
    if (!ours(info)) return replaced();
    return static_cast<std::uint64_t>(info.st_size);
}

void DownloadTarget::remove() const {
    struct stat info {};
    if (::lstat(path_.c_str(), &info) != 0) return;  // already gone
    // A file put at the path between this look and the unlink would still go: no call
    // deletes by identity, so the window is kept to two system calls.
    if (ours(info)) ::unlink(path_.c_str());
}

}  // namespace quorin::multi_thread_downloader
