// Preloaded into a test program (LD_PRELOAD), this gives the program a file system that is full
// while a test says so (quorin_no_room_for_new_files): as on a full disk or an exhausted quota
// of files, an open that would create a file where none stands fails with ENOSPC; files that
// stand open, move and go as usual. Off until a test turns it on. It sees the opens the program
// calls itself, not those the C library makes inside its own functions (fopen, mkostemp).
#include <fcntl.h>  // AT_FDCWD, O_CREAT, AT_SYMLINK_NOFOLLOW
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

std::atomic<bool> full{false};

// Whether an open of `path` (from `folder`) with `flags` would make a new file while full.
bool refused(int folder, const char* path, int flags) {
    if (!full.load() || (flags & O_CREAT) == 0) return false;
    struct stat standing {};
    return ::fstatat(folder, path, &standing, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

int open_from(int folder, const char* path, int flags, mode_t mode) {
    if (refused(folder, path, flags)) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
}

// The mode an open names only when it may create a file.
mode_t mode_of(int flags, va_list more) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & __O_TMPFILE) == __O_TMPFILE;
    return creates ? static_cast<mode_t>(va_arg(more, int)) : 0;
}

}  // namespace

extern "C" {

void quorin_no_room_for_new_files(int on) { full.store(on != 0); }

int open(const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    const mode_t mode = mode_of(flags, more);
    va_end(more);
    return open_from(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    const mode_t mode = mode_of(flags, more);
    va_end(more);
    return open_from(folder, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    return open_from(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// The names of large files are the same calls here.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
int creat64(const char* path, mode_t mode) __attribute__((alias("creat")));

}  // extern "C"
