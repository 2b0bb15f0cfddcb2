// quorin-swap-files A B: exchanges the two files A and B (one folder, one file system; either
// may be a folder) again and again, each time in one step (renameat2 with RENAME_EXCHANGE), as
// another program may do at any moment to the files the engine looks at. It asks the kernel
// itself, so that a stand-in for renameat2 that a test program preloads, and this tool
// inherits, does not reach it. It deletes nothing and makes nothing: at any moment both files
// exist under one of the two names, unless somebody else moved one away (then it waits for it
// to come back). Prints "swapping" once the first exchange is done, and, when stopped by
// SIGTERM or SIGINT, the number of exchanges made.
#include <fcntl.h>  // AT_FDCWD
#include <signal.h>
#include <stdio.h>  // RENAME_EXCHANGE
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

namespace {

volatile sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quorin-swap-files A B\n";
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = request_stop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    std::uint64_t exchanges = 0;
    while (!stop_requested) {
        if (::syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
            // One of the two is away for a moment (being deleted, or put back): try again.
            if (errno == ENOENT) continue;
            std::cerr << "cannot exchange " << argv[1] << " and " << argv[2] << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
        if (++exchanges == 1) std::cout << "swapping" << std::endl;
    }
    std::cout << exchanges << std::endl;
    return 0;
}
