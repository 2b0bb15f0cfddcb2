#pragma once
// Another program that swaps two files in one folder, again and again, each time in one step
// (the quorin-swap-files tool): what the engine meets when some program renames files in the
// download folder while it deletes one there. The tool deletes nothing itself.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace quorin::test {

class FileSwapper {
  public:
    // Starts swapping `a` and `b`; answers once the first exchange is done.
    static Result<FileSwapper> start(const std::string& a, const std::string& b);

    FileSwapper(FileSwapper&& other) noexcept;
    FileSwapper& operator=(FileSwapper&&) = delete;
    FileSwapper(const FileSwapper&) = delete;
    ~FileSwapper();

    // Stops the tool and answers how many exchanges it made; an error when it failed.
    Result<std::uint64_t> stop();

  private:
    FileSwapper(pid_t pid, int output) : pid_(pid), output_(output) {}
    std::string read_line();

    pid_t pid_ = -1;
    int output_ = -1;  // the tool's standard output
};

// What a deletion amid the swaps left: how many of `names` hold `content`, and the names in
// `folder` other than `names` and `allowed` (a file under a name nobody gave it).
struct SwapOutcome {
    int holding = 0;
    std::vector<std::filesystem::path> strays;
};
SwapOutcome swap_outcome(const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& names,
                         const std::string& content,
                         const std::vector<std::filesystem::path>& allowed = {});

}  // namespace quorin::test
