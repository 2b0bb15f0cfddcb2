#include "platform/file_removal.hpp"

#include <fcntl.h>  // AT_FDCWD
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace quorin::platform {

namespace {

// A name beside `path` that no download and no other program has reason to use:
// ".quorin-removing-" and 16 random letters and digits. A name that is taken all the same is
// refused by the move, never replaced.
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

// The error when the file cannot go back to `path` (something else took the name meanwhile):
// it names where the file is now, so that it is not lost from sight.
Error stranded(const std::string& moved, const std::string& path, int error) {
    return fail("无法放回 " + path + " (" + std::strerror(error) + ")，文件现位于: " + moved);
}

constexpr int kNameTries = 8;

}  // namespace

Result<bool> remove_file_if(const std::string& path, const IsMeant& is_meant) {
    std::string moved;
    int error = EEXIST;
    for (int i = 0; i < kNameTries && error == EEXIST; ++i) {
        moved = private_name(path);
        error = move_without_replacing(path, moved);
    }
    if (error == ENOENT || error == ENOTDIR) return false;  // nothing stands at the path
    if (error != 0) return fail(std::strerror(error));
    if (!is_meant(moved)) {
        if (int back = move_without_replacing(moved, path); back != 0) {
            return stranded(moved, path, back);
        }
        return false;
    }
    if (::unlink(moved.c_str()) != 0) {
        const int refused = errno;
        if (int back = move_without_replacing(moved, path); back != 0) {
            return stranded(moved, path, back);
        }
        return fail(std::strerror(refused));
    }
    return true;
}

}  // namespace quorin::platform
