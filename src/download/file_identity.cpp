/*
 * Asks statx for a regular file's device, inode, size and times, by open descriptor or by path,
 * and compares such answers. Both queries use one conversion, so their results can be compared
 * field by field. Deletion passes the platform a check that queries the file again where it was
 * moved to, so the decision rests on the file itself and not on its old path.
 */
#include "download/file_identity.hpp"

#include <fcntl.h>
#include <sys/stat.h>       // statx
#include <sys/sysmacros.h>  // makedev, for the device number stat gives

#include <cerrno>
#include <cstring>

#include "platform/file_removal.hpp"

namespace quorin::download {

namespace {

FileIdentity identity_from(const struct statx& info) {
    FileIdentity identity{
        static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)),
        static_cast<std::uint64_t>(info.stx_ino), static_cast<std::uint64_t>(info.stx_size),
        static_cast<std::int64_t>(info.stx_mtime.tv_sec),
        static_cast<std::int64_t>(info.stx_mtime.tv_nsec)};
    // statx leaves this bit unset when it has no birth time to give; born then stays empty instead
    // of holding a meaningless time.
    if (info.stx_mask & STATX_BTIME) {
        identity.born = BirthTime{static_cast<std::int64_t>(info.stx_btime.tv_sec),
                                  static_cast<std::int64_t>(info.stx_btime.tv_nsec)};
    }
    return identity;
}

constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;

}  // namespace

Result<FileIdentity> identity_of_open(int fd) {
    struct statx info {};
    // With AT_EMPTY_PATH the empty path makes statx describe fd itself, whatever its name is now.
    if (::statx(fd, "", AT_EMPTY_PATH, kWanted, &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.stx_mode)) return fail("不是普通文件");
    return identity_from(info);
}

Result<std::optional<FileIdentity>> identity_at(const std::string& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, kWanted, &info) != 0) {
        // Only a missing name means nothing is there; other failures, such as a denied folder,
        // stay errors.
        if (errno == ENOENT) return std::optional<FileIdentity>{};
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(info.stx_mode)) return std::optional<FileIdentity>{};
    return std::optional<FileIdentity>{identity_from(info)};
}

bool same_inode(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.born == b.born;
}

bool same_file_as_left(const FileIdentity& left, const FileIdentity& now) {
    if (left.device != now.device || left.inode != now.inode) return false;
    // Size is ignored here: a file left at 100 bytes and now at 300 still matches.
    if (left.born) return left.born == now.born;
    return left.size == now.size && left.modified_seconds == now.modified_seconds &&
           left.modified_nanoseconds == now.modified_nanoseconds;
}

Result<bool> remove_identified(const std::string& path,
                               const std::function<bool(const FileIdentity&)>& is_ours) {
    return platform::remove_file_if(path, [&](const std::string& moved) {
        auto now = identity_at(moved);
        // A failed query counts as not ours.
        return now.ok() && *now && is_ours(**now);
    });
}

}  // namespace quorin::download
