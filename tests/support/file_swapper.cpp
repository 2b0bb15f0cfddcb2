#include "support/file_swapper.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

extern char** environ;

namespace quorin::test {

namespace {

Error system_error(const std::string& what) { return fail(what + ": " + std::strerror(errno)); }

}  // namespace

Result<FileSwapper> FileSwapper::start(const std::string& a, const std::string& b) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return system_error("pipe");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    std::string tool = QUORIN_SWAP_FILES_PATH;
    std::string first = a;
    std::string second = b;
    std::vector<char*> argv = {tool.data(), first.data(), second.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        errno = spawned;
        return system_error("cannot start " + tool);
    }
    FileSwapper swapper(pid, pipe_ends[0]);
    if (swapper.read_line() != "swapping") {
        auto ended = swapper.stop();
        return fail("the swapper did not start swapping" +
                    (ended ? std::string() : ": " + ended.error()));
    }
    return swapper;
}

FileSwapper::FileSwapper(FileSwapper&& other) noexcept : pid_(other.pid_), output_(other.output_) {
    other.pid_ = -1;
    other.output_ = -1;
}

FileSwapper::~FileSwapper() { (void)stop(); }

std::string FileSwapper::read_line() {
    std::string line;
    char c = 0;
    while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

Result<std::uint64_t> FileSwapper::stop() {
    if (pid_ < 0) return fail("the swapper was stopped already");
    ::kill(pid_, SIGTERM);
    const std::string count = read_line();
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ::close(output_);
    output_ = -1;
    std::uint64_t exchanges = 0;
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), exchanges);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || error != std::errc() ||
        end != count.data() + count.size()) {
        return fail("the swapper failed (see its standard error)");
    }
    return exchanges;
}

SwapOutcome swap_outcome(const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& names,
                         const std::string& content,
                         const std::vector<std::filesystem::path>& allowed) {
    SwapOutcome outcome;
    for (const std::filesystem::path& name : names) {
        if (!std::filesystem::is_regular_file(name)) continue;  // a folder holds no content
        std::ifstream in(name, std::ios::binary);
        outcome.holding += in && std::string(std::istreambuf_iterator<char>(in), {}) == content;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (std::ranges::find(names, entry.path()) == names.end() &&
            std::ranges::find(allowed, entry.path()) == allowed.end()) {
            outcome.strays.push_back(entry.path());
        }
    }
    return outcome;
}

}  // namespace quorin::test
