#pragma once
// Deleting a task's file: only a regular file at the task's own path, never a folder and never
// the target of a link standing there.
#include <string>

#include "util/result.hpp"

namespace quorin::download {

// True when a file was deleted, false when nothing stands at `path`; an error for anything
// that is not a regular file, or when the deletion fails (the system's text).
Result<bool> remove_owned_file(const std::string& path);

}  // namespace quorin::download
