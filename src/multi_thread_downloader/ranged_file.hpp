#pragma once
// Writing a multi-thread download's file in place, at the ranges' offsets, through handles of
// their own (download_target.hpp decides which file a handle may be opened on).
#include <sys/types.h>  // ssize_t, off_t of the positioned write

#include <cstddef>
#include <cstdint>
#include <span>

#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

// A handle for writing at offsets, shared with other handles on the same file.
class RangedFileWriter {
  public:
    // Takes over `fd`, a descriptor open for writing, and closes it when done.
    static RangedFileWriter adopt(int fd) { return RangedFileWriter(fd); }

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
