#include "platform/file_removal.hpp"

#include <fcntl.h>  // AT_FDCWD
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
// ".quorin-removing-" and 16 random letters and digits. A name that is taken all the same is
// refused by the move, never replaced (where no move can refuse, one found taken is passed over).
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

// Moves `from` to `to` in one step unless something stands at `to`: 0, or the system's error.
int move_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// The file system cannot move a file without replacing: several network and FUSE file systems
// refuse the flag (EINVAL), and a kernel without the call answers ENOSYS.
bool cannot_refuse_replacing(int error) { return error == EINVAL || error == ENOSYS; }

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

constexpr int kNameTries = 8;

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

// Where nothing can move without replacing, the file is looked at under its own name first, so
// that one not meant is never moved at all. One that is meant moves by a plain rename to a
// private name where nothing stands, and is looked at again there before it is deleted: only
// that name is deleted, which no other program knows, so a file swapped in between the look and
// the move is looked at again, found not meant, and put back by a link, never over another file.
Result<bool> remove_by_plain_move(const std::string& path, const IsMeant& is_meant) {
    util::log_line("此文件系统不支持不覆盖的改名，改为先核对文件再删除: " + path);
    if (!is_meant(path)) return false;
    std::string moved;
    struct stat standing {};
    int tries = 0;
    do {
        if (++tries > kNameTries) return fail(std::strerror(EEXIST));
        moved = private_name(path);
    } while (::lstat(moved.c_str(), &standing) == 0);
    if (::rename(path.c_str(), moved.c_str()) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;  // gone meanwhile
        return fail(std::strerror(errno));
    }
    return delete_or_put_back(path, moved, is_meant, link_back);
}

}  // namespace

Result<bool> remove_file_if(const std::string& path, const IsMeant& is_meant) {
    std::string moved;
    int error = EEXIST;
    for (int i = 0; i < kNameTries && error == EEXIST; ++i) {
        moved = private_name(path);
        error = move_without_replacing(path, moved);
    }
    if (cannot_refuse_replacing(error)) return remove_by_plain_move(path, is_meant);
    if (error == ENOENT || error == ENOTDIR) return false;  // nothing stands at the path
    if (error != 0) return fail(std::strerror(error));
    return delete_or_put_back(path, moved, is_meant, move_without_replacing);
}

}  // namespace quorin::platform
