// Preloaded into a test program (LD_PRELOAD), this gives the program a file system that refuses
// every flag of renameat2, as several network and FUSE file systems do: a rename with flags
// fails with EINVAL, a plain rename goes on as usual.
#include <fcntl.h>  // AT_SYMLINK_NOFOLLOW
#include <stdio.h>  // renameat, and renameat2 as the C library declares it
#include <sys/stat.h>

#include <cerrno>

extern "C" int renameat2(int old_folder, const char* old_path, int new_folder, const char* new_path,
                         unsigned int flags) noexcept {
    if (flags == 0) return ::renameat(old_folder, old_path, new_folder, new_path);
    // The kernel finds the file before its file system sees the flags: nothing there is ENOENT.
    struct stat standing {};
    if (::fstatat(old_folder, old_path, &standing, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    errno = EINVAL;
    return -1;
}
