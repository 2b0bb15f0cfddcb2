#pragma once
// The target file of a multi-thread download, bound to the file the download itself created
// (its device, inode and, where kept, birth time). The download writes, measures and deletes
// only that file: whatever stood at the path before (a file, a folder, a link, even a dangling
// one) or was put there since (a file swapped in, a link) is somebody else's and stays as it
// is. The one exception is a file an earlier download of this process made at the path and
// left there (a failed run's partial file, or a finished one): that file is the downloader's
// own, and a new download to the path replaces it.
#include <cstdint>
#include <memory>
#include <string>

#include "download/file_identity.hpp"
#include "multi_thread_downloader/ranged_file.hpp"
#include "util/result.hpp"

namespace quorin::multi_thread_downloader {

class DownloadTarget {
  public:
    // Creates the missing parent folders, then a file at `path` of `size` bytes (bytes not yet
    // written read as zero): a new one, or the downloader's own file of an earlier run, cut
    // first. Fails with "目标路径已存在，不会覆盖: {path}" when anything else stands at the
    // path (a download still running there included), "文件名或路径过长: {path}" when the file
    // system cannot hold such a name, else with the file system's text.
    static Result<std::shared_ptr<DownloadTarget>> create(const std::string& path,
                                                          std::uint64_t size);

    // Leaves the file, when it is still there, to a later download of the path.
    ~DownloadTarget();
    DownloadTarget(const DownloadTarget&) = delete;
    DownloadTarget& operator=(const DownloadTarget&) = delete;

    // A handle for writing at offsets, never truncating. Fails with "目标文件已被替换或删除:
    // {path}" when the file at the path is no longer the one this download made, or none is
    // there: a file made anew would lack the ranges written before, yet reach its full size.
    Result<RangedFileWriter> open_writer() const;

    // The file's length; fails as above when the file at the path is no longer this download's.
    Result<std::uint64_t> length() const;

    // Deletes the file while it is still this download's; anything else at the path stays,
    // also a file that takes the path while it is deleted. True when it was deleted; fails
    // with the system's text (naming where a file that could not go back is now).
    Result<bool> remove() const;

  private:
    DownloadTarget(std::string path, const download::FileIdentity& made)
        : path_(std::move(path)), made_(made) {}

    // The file at the path, when it is still the one this download made.
    Result<download::FileIdentity> current() const;
    Error replaced() const;

    const std::string path_;
    const download::FileIdentity made_;
};

}  // namespace quorin::multi_thread_downloader
