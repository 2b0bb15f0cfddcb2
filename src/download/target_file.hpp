#pragma once
// The task's target file, written in place (no temporary file), never through a link, and only
// ever the file the engine made: an existing file is opened only when it is still the very
// file the engine found to be its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "download/file_identity.hpp"
#include "util/result.hpp"

namespace quorin::download {

class TargetFile {
  public:
    enum class Mode {
        CreateNew,  // a new file; fails when anything stands at the path already
        Append,     // the engine's existing file, written on at its end
        Replace,    // the engine's existing file, cut to nothing first
    };
    // Every write goes to the end of the file. For Append and Replace, `ours` is the engine's
    // file as it was found at the path: whatever else is open there by then is refused with
    // foreign_file_text, neither written nor cut.
    static Result<TargetFile> open(const std::string& path, Mode mode,
                                   const std::optional<FileIdentity>& ours = std::nullopt);

    TargetFile(TargetFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TargetFile& operator=(TargetFile&&) = delete;
    TargetFile(const TargetFile&) = delete;
    ~TargetFile();

    // Writes all of `data` at the end of the file; fails with the system's text.
    Result<void> write_all(const char* data, std::size_t size);
    // Cuts the file to nothing, for a transfer that starts again from byte 0.
    Result<void> truncate();
    // The open file's identity as it is now, taken from the descriptor.
    Result<FileIdentity> identity() const { return identity_of_open(fd_); }

  private:
    explicit TargetFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The error of a run that finds somebody else's file at its task's path.
std::string foreign_file_text(const std::string& path);

// The length of the file already at `path`, nothing when nothing is there; an error when
// something else than a regular file stands there, or its length cannot be read.
Result<std::optional<std::uint64_t>> existing_length(const std::string& path);

}  // namespace quorin::download
