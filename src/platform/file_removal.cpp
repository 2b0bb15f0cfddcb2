#include "platform/file_removal.hpp"

#include <fcntl.h>  // AT_FDCWD, open
#include <stdio.h>  // renameat2, RENAME_NOREPLACE, rename
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "util/log_line.hpp"

namespace quorin::platform {

namespace {

// A name beside `path` that no download and no other program has reason to use:
// ".quorin-removing-" and 16 random letters and digits. The removal takes it by making an empty
// file there, which only succeeds where nothing stood.
std::string private_name(const std::string& path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    name += ".quorin-removing-";
    for (int i = 0; i < 16; ++i) name += kLetters[pick(random)];
    return name;
}

constexpr int kNameTries = 8;

// A private name beside `path`, held by an empty file of this removal's own: the name, or the
// system's error.
Result<std::string> reserve_private_name(const std::string& path) {
    for (int i = 0; i < kNameTries; ++i) {
        std::string name = private_name(path);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) return fail(std::strerror(errno));
    }
    return fail(std::strerror(EEXIST));
}

// Moves `from` to `to` in one step unless something stands at `to`: 0, or the system's error.
int move_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// The file system cannot move a file without replacing: several network and FUSE file systems
// refuse the flag (EINVAL), and a kernel without the call answers ENOSYS.
bool cannot_refuse_replacing(int error) { return error == EINVAL || error == ENOSYS; }

// Whether the file system of `reserved` can move a file without replacing another, tried on
// that empty file of the removal's own, which it moves to another private name: true or false,
// with `reserved` naming where the empty file is now, or the system's error.
Result<bool> moves_without_replacing(std::string& reserved, const std::string& path) {
    for (int i = 0; i < kNameTries; ++i) {
        std::string other = private_name(path);
        const int error = move_without_replacing(reserved, other);
        if (error == 0) {
            reserved = std::move(other);
            return true;
        }
        if (cannot_refuse_replacing(error)) return false;
        if (error != EEXIST) return fail(std::strerror(error));
    }
    return fail(std::strerror(EEXIST));
}

// Puts the file at `moved` back under `path` by a second name, which is never made over another
// file, then drops the private one: 0, or the system's error. Once the link is made the file
// is back under its name, whatever becomes of the private one.
int link_back(const std::string& moved, const std::string& path) {
    if (::link(moved.c_str(), path.c_str()) != 0) return errno;
    (void)::unlink(moved.c_str());
    return 0;
}

// The error when the file cannot go back to `path` (something else took the name meanwhile, or
// the file system makes no links): it names where the file is now, so that it is not lost.
Error stranded(const std::string& moved, const std::string& path, int error) {
    return fail("无法放回 " + path + " (" + std::strerror(error) + ")，文件现位于: " + moved);
}

// Deletes the file that left `path` for `moved` when it is the one meant; else, or when the
// deletion fails, puts it back at `path` with `put_back`.
Result<bool> delete_or_put_back(const std::string& path, const std::string& moved,
                                const IsMeant& is_meant,
                                int (*put_back)(const std::string&, const std::string&)) {
    if (!is_meant(moved)) {
        if (int back = put_back(moved, path); back != 0) return stranded(moved, path, back);
        return false;
    }
    if (::unlink(moved.c_str()) != 0) {
        const int refused = errno;
        if (int back = put_back(moved, path); back != 0) return stranded(moved, path, back);
        return fail(std::strerror(refused));
    }
    return true;
}

}  // namespace

// The file meant is never anything but a regular file: whatever else stands at the path (a
// user's folder above all) is never moved, and neither is one put there after the look at it.
// The file moves by a plain rename onto the empty file that holds its private name, which
// replaces nothing but that, and which the system refuses for a folder. Where nothing can move
// without replacing, the file is looked at under its own name first, so that one not meant is
// never moved at all, and one that is moved but not meant goes back by a second link, never
// over another file: only the private name is ever deleted, which no other program knows.
Result<bool> remove_file_if(const std::string& path, const IsMeant& is_meant) {
    struct stat standing {};
    if (::lstat(path.c_str(), &standing) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;  // nothing stands at the path
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(standing.st_mode)) return false;
    auto reserved = reserve_private_name(path);
    if (!reserved) return fail(reserved.error());
    auto no_replace = moves_without_replacing(*reserved, path);
    const auto give_up = [&](Result<bool> answer) {
        (void)::unlink(reserved->c_str());
        return answer;
    };
    if (!no_replace) return give_up(fail(no_replace.error()));
    if (!*no_replace) {
        util::log_line("此文件系统不支持不覆盖的改名，改为先核对文件再删除: " + path);
        if (!is_meant(path)) return give_up(false);
    }
    if (::rename(path.c_str(), reserved->c_str()) != 0) {
        // Gone meanwhile, or a folder stands there now.
        if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR) return give_up(false);
        return give_up(fail(std::strerror(errno)));
    }
    return delete_or_put_back(path, *reserved, is_meant,
                              *no_replace ? move_without_replacing : link_back);
}

}  // namespace quorin::platform
