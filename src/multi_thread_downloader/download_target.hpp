#pragma once
// The target file of a multi-thread download, bound to the file the download itself created
// (its device and inode). The download writes, measures and deletes only that file: whatever
// stood at the path before (a file, a folder, a link, even a dangling one) or was put there
// since (a file swapped in, a link) is somebody else's and stays as it is.
#include <sys/stat.h>  // struct stat, dev_t, ino_t

#include <cstdint>
#include <memory>
#include <string>

#include "multi_thread_downloader/ranged_file.hpp"
#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

class DownloadTarget {
  public:
    // Creates the missing parent folders, then a new file at `path` of `size` bytes (bytes not
    // yet written read as zero). Fails with "目标路径已存在，不会覆盖: {path}" when anything
    // stands at the path already, "文件名或路径过长: {path}" when the file system cannot hold
    // such a name, else with the file system's text.
    static Result<std::shared_ptr<DownloadTarget>> create(const std::string& path,
                                                          std::uint64_t size);

    DownloadTarget(const DownloadTarget&) = delete;
    DownloadTarget& operator=(const DownloadTarget&) = delete;

    // A handle for writing at offsets, never truncating. Fails with "目标文件已被替换或删除:
    // {path}" when the file at the path is no longer the one this download made, or none is
    // there: a file made anew would lack the ranges written before, yet reach its full size.
    Result<RangedFileWriter> open_writer() const;

    // The file's length; fails as above when the file at the path is no longer this download's.
    Result<std::uint64_t> length() const;

    // Deletes the file while it is still this download's; anything else at the path stays.
    void remove() const;

  private:
    DownloadTarget(std::string path, dev_t device, ino_t inode)
        : path_(std::move(path)), device_(device), inode_(inode) {}

    bool ours(const struct stat& info) const;
    Error replaced() const;

    const std::string path_;
    const dev_t device_;
    const ino_t inode_;
};

}  // namespace quorin::multi_thread_downloader
