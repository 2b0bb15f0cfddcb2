#include "multi_thread_downloader/download_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "download/file_names.hpp"
#include "download/owned_file.hpp"

namespace quorin::multi_thread_downloader {

namespace {

using download::FileIdentity;

Error system_error(const std::string& what, const std::string& path, int error) {
    return fail(what + " " + path + ": " + std::strerror(error));
}

Error too_long(const std::string& path) { return fail("文件名或路径过长: " + path); }

Error taken(const std::string& path) { return fail("目标路径已存在，不会覆盖: " + path); }

// O_EXCL makes the creation refuse anything at the path, a link of any kind included: the
// file opened is always one this call made.
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK: a pipe put at the path fails at once instead of waiting for a reader.
constexpr int kOpenExisting = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The files downloads of this process made, by path in normal form: a running download's
// (never taken over) and those left behind, as they were left (a later download replaces
// such a file only while it is still exactly that file).
class MadeFiles {
  public:
    // True when the path is free to `file`'s new download: nothing of a running download,
    // and `file` is what an earlier download left there. It is the running one's from now.
    bool take_over(const std::string& path, const FileIdentity& file) {
        std::lock_guard lock(mutex_);
        auto found = files_.find(path);
        if (found == files_.end() || found->second.running) return false;
        if (!download::same_file_as_left(found->second.file, file)) return false;
        found->second = {file, true};
        return true;
    }
    void running(const std::string& path, const FileIdentity& file) {
        std::lock_guard lock(mutex_);
        files_.insert_or_assign(path, Made{file, true});
    }
    // The download has ended: its file as it left it, or nothing when it is gone.
    void left(const std::string& path, const std::optional<FileIdentity>& file) {
        std::lock_guard lock(mutex_);
        if (file) {
            files_.insert_or_assign(path, Made{*file, false});
        } else {
            files_.erase(path);
        }
    }

  private:
    struct Made {
        FileIdentity file;
        bool running = false;
    };
    std::mutex mutex_;
    std::map<std::string, Made> files_;
};

MadeFiles& made_files() {
    static auto* files = new MadeFiles();  // used by downloads until the process ends
    return *files;
}

// Opens the downloader's own file left at `path` and cuts it to nothing; nothing when what
// stands there is not that file.
std::optional<int> reopen_own(const std::string& path) {
    auto standing = download::identity_at(path);
    if (!standing.ok() || !*standing) return std::nullopt;
    const int fd = ::open(path.c_str(), kOpenExisting);
    if (fd < 0) return std::nullopt;
    auto opened = download::identity_of_open(fd);
    // The file opened must be the one looked at, and one an earlier download left.
    if (!opened || !download::same_inode(*opened, **standing) ||
        !made_files().take_over(download::normal_path(path), **standing) ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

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
    int fd = ::open(path.c_str(), kCreateNew, 0644);
    if (fd < 0) {
        if (errno == ENAMETOOLONG) return too_long(path);
        if (errno != EEXIST) return system_error("cannot create", path, errno);
        std::optional<int> own = reopen_own(path);
        if (!own) return taken(path);
        fd = *own;
    }
    auto known = download::identity_of_open(fd);
    const bool fits = size <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    const bool sized = known && fits && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    const int saved = fits ? errno : EFBIG;
    ::close(fd);
    if (known) made_files().running(download::normal_path(path), *known);
    if (!sized) {
        // The file is this call's own: left behind, it would refuse every later download here,
        // so one that could not go is named, and so is one that could not go back.
        Error error = system_error("cannot set the length of", path, saved);
        if (!known) return error;
        if (auto removed = DownloadTarget(path, *known).remove(); !removed) {
            return fail(error.message + "; " +
                        download::deletion_failed_line(path, removed.error()));
        }
        return error;
    }
    return std::shared_ptr<DownloadTarget>(new DownloadTarget(path, *known));
}

DownloadTarget::~DownloadTarget() {
    auto still = current();
    made_files().left(download::normal_path(path_),
                      still ? std::optional<FileIdentity>(*still) : std::nullopt);
}

Error DownloadTarget::replaced() const { return fail("目标文件已被替换或删除: " + path_); }

Result<download::FileIdentity> DownloadTarget::current() const {
    auto standing = download::identity_at(path_);
    if (!standing.ok()) return fail("cannot read " + path_ + ": " + standing.error());
    // Gone, or a folder, a link or a pipe in its place, or another file.
    if (!*standing || !download::same_inode(**standing, made_)) return replaced();
    return **standing;
}

Result<RangedFileWriter> DownloadTarget::open_writer() const {
    const int fd = ::open(path_.c_str(), kOpenExisting);
    if (fd < 0) {
        // Gone (ENOENT), or a link (ELOOP), a folder or a pipe stands there now.
        if (errno == ENOENT || errno == ELOOP || errno == EISDIR || errno == ENXIO)
            return replaced();
        return system_error("cannot open", path_, errno);
    }
    auto opened = download::identity_of_open(fd);
    if (!opened || !download::same_inode(*opened, made_)) {
        ::close(fd);
        return replaced();
    }
    return RangedFileWriter::adopt(fd);
}

Result<std::uint64_t> DownloadTarget::length() const {
    auto now = current();
    if (!now) return Error{now.error()};
    return now->size;
}

Result<bool> DownloadTarget::remove() const {
    return download::remove_identified(
        path_, [&](const FileIdentity& file) { return download::same_inode(file, made_); });
}

}  // namespace quorin::multi_thread_downloader
