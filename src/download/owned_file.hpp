#pragma once
// Which target files are the engine's. A file is appended to, cut or deleted only when it is:
// when a worker of this process created or took it over, or when a record naming the task's
// URL lies beside it (a partial file of an earlier run). Everything else at a task's path is
// somebody else's and stays as it is.
#include <mutex>
#include <set>
#include <string>

#include "util/result.hpp"

namespace quorin::download {

class OwnedFiles {
  public:
    // `path` is written by a worker of this process from now on.
    void claim(const std::string& path);
    bool claimed(const std::string& path) const;

    // True when the file at `path` is the engine's download of `url`.
    bool ours(const std::string& path, const std::string& url) const;

    // Deletes the file at `path` and its record when they are the engine's download of `url`:
    // true when a file was deleted, false when nothing of ours stood there; an error for
    // anything that is not a regular file, or when the deletion fails (the system's text).
    Result<bool> remove(const std::string& path, const std::string& url);

  private:
    mutable std::mutex mutex_;
    std::set<std::string> claimed_;  // in normal form
};

// True when something other than the engine's download of `url` stands at `path` (a file, or
// a record of another URL), so that a new task must not take that path; an error when the
// system cannot tell (a path too long, a folder that is a file).
Result<bool> held_by_another(const std::string& path, const std::string& url);

// Deletes a regular file at `path`, never a folder and never the target of a link standing
// there: true when a file was deleted, false when nothing stands at `path`.
Result<bool> remove_regular_file(const std::string& path);

}  // namespace quorin::download
