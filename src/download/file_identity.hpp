#pragma once
// Which file a path names, as the file system tells files apart: device, inode and, where the
// file system keeps one, birth time, with the size and modification time it had when looked at.
// The engines own only files they made, and know them by this, never by their path: a file
// put at the same path later is another file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace quorin::download {

// When a file was made: a file put at a path later, even one given the inode number of a file
// deleted there, was made at another time.
struct BirthTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    bool operator==(const BirthTime&) const = default;
};

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;
    std::optional<BirthTime> born{};  // nothing where the file system keeps no birth times
};

// The identity of the regular file open at `fd`.
Result<FileIdentity> identity_of_open(int fd);

// The identity of the regular file at `path`, never of what a link there points to: nothing
// when no regular file stands there (nothing, a link, a folder, a pipe); an error when the
// system cannot tell.
Result<std::optional<FileIdentity>> identity_at(const std::string& path);

// True when both name one file while one of them is held open (an inode number is not given
// to another file before its file is closed and deleted): device, inode and birth time.
bool same_inode(const FileIdentity& a, const FileIdentity& b);

// True when `now` is the file `left` was taken of, however long ago. With a birth time that is
// the file of that device, inode and birth, whatever has been written to it since. Without
// one, nothing tells it apart from a file that took its inode number later, so it must also
// be exactly as it was left: the same size and modification time.
bool same_file_as_left(const FileIdentity& left, const FileIdentity& now);

// Deletes the regular file at `path` when `is_ours` holds for its identity, and never a file
// that takes the path meanwhile: the identity is taken once the file has left the path
// (platform/file_removal.hpp). True when it was deleted; false when nothing of ours stood
// there; an error when the deletion fails (the system's text).
Result<bool> remove_identified(const std::string& path,
                               const std::function<bool(const FileIdentity&)>& is_ours);

}  // namespace quorin::download
