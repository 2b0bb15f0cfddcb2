#include "platform/file_removal.hpp"

#include <fcntl.h>  // AT_FDCWD, open
#include <stdio.h>  // renameat2, RENAME_NOREPLACE, rename
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>

#include "util/log_line.hpp"

namespace quorin::platform {

namespace {

// A name beside `path` that no download and no other program has reason to use:
// ".quorin-removing-" and 16 random letters and digits. A name that is taken all the same is
// refused by the move, never replaced; where no move can refuse, the removal takes the name by
// making an empty file there, which only succeeds where nothing stood.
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

// A private name beside `path` on which `take` succeeded (0), or the system's error of the
// last try: a name that is taken (EEXIST) is drawn anew, at most eight times.
struct DrawnName {
    std::string name;
    int error = 0;
};
DrawnName take_private_name(const std::string& path,
                            const std::function<int(const std::string&)>& take) {
    DrawnName drawn{.error = EEXIST};
    for (int i = 0; i < 8 && drawn.error == EEXIST; ++i) {
        drawn.name = private_name(path);
        drawn.error = take(drawn.name);
    }
    return drawn;
}

// Whether a regular file stands at `name` itself (a link there is no regular file).
bool regular_file_at(const std::string& name) {
    struct stat standing {};
    return ::lstat(name.c_str(), &standing) == 0 && S_ISREG(standing.st_mode);
}

// Moves `from` to `to` in one step unless something stands at `to`: 0, or the system's error.
int move_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// The file system cannot move a file without replacing: several network and FUSE file systems
// refuse the flag (EINVAL), and a kernel without the call answers ENOSYS.
bool cannot_refuse_replacing(int error) { return error == EINVAL || error == ENOSYS; }

// A private name beside `path`, held by an empty file of this removal's own: the name, or why
// none could be made (a full disk, a quota of files), naming the file to delete.
Result<std::string> reserve_private_name(const std::string& path) {
    DrawnName drawn = take_private_name(path, [](const std::string& name) {
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    });
    if (drawn.error == 0) return drawn.name;
    return fail("无法为删除 " + path + " 建立临时文件 (" + std::strerror(drawn.error) +
                ")，文件未动");
}

// Puts the file at `moved` back under `path` by a second name, which is never made over another
// file, then drops the private one: 0, or the system's error. Once the link is made the file
// is back under its name, whatever becomes of the private one.
int link_back(const std::string& moved, const std::string& path) {
    if (::link(moved.c_str(), path.c_str()) != 0) return errno;
    (void)::unlink(moved.c_str());
    return 0;
}

// The error when what left `path` cannot go back there (something else took the name
// meanwhile, or the file system makes no links): it names where it is now, so that it is not
// lost.
Error stranded(const std::string& moved, const std::string& path, int error) {
    return fail("无法放回 " + path + " (" + std::strerror(error) + ")，文件现位于: " + moved);
}

// Deletes what left `path` for `moved` when it is a regular file and the one meant; else, or
// when the deletion fails, puts it back at `path` with `put_back`. Only a regular file is ever
// asked of.
Result<bool> delete_or_put_back(const std::string& path, const std::string& moved,
                                const IsMeant& is_meant,
                                int (*put_back)(const std::string&, const std::string&)) {
    if (!regular_file_at(moved) || !is_meant(moved)) {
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

// Where nothing can move without replacing, the file is looked at under its own name first, so
// that one not meant is never moved at all. One that is meant moves by a plain rename onto the
// empty file that holds its private name, which replaces nothing but that, and which the
// system refuses for a folder put at the path meanwhile. There it is looked at again before it
// is deleted: only that name is deleted, which no other program knows, so a file swapped in
// between the look and the move is found not meant and goes back by a second link, never over
// another file. Where that empty file cannot be made, nothing moves.
Result<bool> remove_by_plain_move(const std::string& path, const IsMeant& is_meant) {
    util::log_line("此文件系统不支持不覆盖的改名，改为先核对文件再删除: " + path);
    if (!is_meant(path)) return false;
    auto reserved = reserve_private_name(path);
    if (!reserved) return fail(reserved.error());
    if (::rename(path.c_str(), reserved->c_str()) != 0) {
        const int refused = errno;
        (void)::unlink(reserved->c_str());
        // Gone meanwhile (ENOENT), or a folder stands at the path now, which the system does
        // not move onto a file (ENOTDIR).
        if (refused == ENOENT || refused == ENOTDIR) return false;
        return fail(std::strerror(refused));
    }
    return delete_or_put_back(path, *reserved, is_meant, link_back);
}

}  // namespace

// The file meant is never anything but a regular file: whatever else stands at the path (a
// user's folder above all) is never moved. The file moves in one step to a private name where
// nothing stands, which the move never replaces; what arrived there is looked at, and what is
// not the file meant (a folder or another file swapped in at that instant) goes back the same
// way, in one step and over nothing. Whether the file system can move without replacing is
// learnt from that move itself; where it cannot, the file moves by a plain rename instead.
Result<bool> remove_file_if(const std::string& path, const IsMeant& is_meant) {
    struct stat standing {};
    if (::lstat(path.c_str(), &standing) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;  // nothing stands at the path
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(standing.st_mode)) return false;
    const DrawnName moved = take_private_name(
        path, [&](const std::string& name) { return move_without_replacing(path, name); });
    if (cannot_refuse_replacing(moved.error)) return remove_by_plain_move(path, is_meant);
    if (moved.error == ENOENT || moved.error == ENOTDIR) return false;  // gone meanwhile
    if (moved.error != 0) return fail(std::strerror(moved.error));
    return delete_or_put_back(path, moved.name, is_meant, move_without_replacing);
}

}  // namespace quorin::platform
