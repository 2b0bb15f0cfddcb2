#pragma once
// The task's target file, written in place (no temporary file), never through a link.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace quorin::download {

class TargetFile {
  public:
    enum class Mode {
        CreateNew,  // a new file; fails when anything stands at the path already
        Append,     // the engine's existing file, written on at its end
        Replace,    // the engine's existing file, cut to nothing first
    };
    // Every write goes to the end of the file.
    static Result<TargetFile> open(const std::string& path, Mode mode);

    TargetFile(TargetFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TargetFile& operator=(TargetFile&&) = delete;
    TargetFile(const TargetFile&) = delete;
    ~TargetFile();

    // Writes all of `data` at the end of the file; fails with the system's text.
    Result<void> write_all(const char* data, std::size_t size);
    // Cuts the file to nothing, for a transfer that starts again from byte 0.
    Result<void> truncate();

  private:
    explicit TargetFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The length of the file already at `path`, nothing when nothing is there; an error when
// something else than a regular file stands there, or its length cannot be read.
Result<std::optional<std::uint64_t>> existing_length(const std::string& path);

}  // namespace quorin::download
