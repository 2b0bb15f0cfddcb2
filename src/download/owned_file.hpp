#pragma once
// Which target files are the engine's. A file is appended to, cut or deleted only when it is:
// the very file a worker of this process made or took over (known by the identity its worker
// took from its own descriptor, never by its path), or a file whose record beside it names the
// task's URL and describes that file (a partial file of an earlier run). Everything else at a
// task's path is somebody else's and stays as it is.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "download/file_identity.hpp"
#include "util/result.hpp"

namespace quorin::download {

class OwnedFiles {
  public:
    // The file a worker of this process writes at `path`, as it stands now: taken when the
    // worker opens it and again whenever the worker stops writing it.
    void claim(const std::string& path, const FileIdentity& file);

    // The identity of the file at `path` when it is the engine's download of `url`; nothing
    // when something else, or nothing, stands there.
    std::optional<FileIdentity> ours(const std::string& path, const std::string& url) const;

    // Deletes the file at `path` and its record when they are the engine's download of `url`,
    // never a file that takes the path meanwhile: true when a file was deleted, false when
    // nothing of ours stood there; an error when the deletion fails (the system's text).
    Result<bool> remove(const std::string& path, const std::string& url);

  private:
    // Whether `file`, found at `path` or on its way from there, is the engine's download of
    // `url`: the file a worker claimed at the path, or the one the record beside it describes.
    bool owns(const std::string& path, const std::string& url, const FileIdentity& file) const;
    std::optional<FileIdentity> claimed(const std::string& normal) const;

    mutable std::mutex mutex_;
    std::map<std::string, FileIdentity> claimed_;  // by path in normal form
};

// The line that logs a failed deletion of the engine's file at `path`, with the system's reason
// `why` (which names where a file that could not go back to its name is now).
std::string deletion_failed_line(const std::string& path, const std::string& why);

// True when something other than the engine's download of `url` stands at `path` (a file, or
// a record of another URL), so that a new task must not take that path. A path the system
// cannot look at (too long, through a file) counts as free: the worker's own exclusive
// creation of the file then fails with the system's reason when the task is started.
bool held_by_another(const std::string& path, const std::string& url);

}  // namespace quorin::download
