#pragma once
// The target file of a multi-thread download: sized once up front, then written in place at
// the ranges' offsets through handles of their own.
#include <sys/types.h>  // ssize_t, off_t of the positioned write

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

// Creates the missing parent folders, then the file (truncating an existing one) at `size`
// bytes; bytes not yet written read as zero. Fails with the file system's text.
Result<void> create_sized_file(const std::string& path, std::uint64_t size);

// The file's current length; fails when it cannot be read (a missing file, say).
Result<std::uint64_t> file_length(const std::string& path);

// Removes the file; a file that is already gone is fine.
void remove_file(const std::string& path);

// A handle for writing at offsets, shared with other handles on the same file.
class RangedFileWriter {
  public:
    // Opens for writing, creating the file when it is missing, never truncating it.
    static Result<RangedFileWriter> open(const std::string& path);

    RangedFileWriter(RangedFileWriter&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    RangedFileWriter& operator=(RangedFileWriter&&) = delete;
    RangedFileWriter(const RangedFileWriter&) = delete;
    ~RangedFileWriter();

    Result<void> write_at(std::uint64_t offset, std::span<const char> bytes);

  private:
    explicit RangedFileWriter(int fd) : fd_(fd) {}
    int fd_;
};

namespace detail {

// The system's positioned write (pwrite), or a test's stand-in for it.
using PositionedWrite = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);

// Writes all of `bytes` at `offset` through `write`, going on after short writes and
// interruptions. A write that takes no byte at all is an error: trying again would never end.
Result<void> write_all_at(int fd, std::uint64_t offset, std::span<const char> bytes,
                          PositionedWrite write);

}  // namespace detail

}  // namespace quorin::multi_thread_downloader
