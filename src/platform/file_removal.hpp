#pragma once
// Deleting one particular file, never another that took its name. The system deletes by name,
// and another program can put a file under that name between any look at it and the deletion
// (a rename replaces or swaps files in one step). So the file is first moved out of its name to
// a private one in the same folder, which no other program is told of, looked at there, and
// then deleted, or put back under its name when it is not the one meant.
#include <functional>
#include <string>

#include "util/result.hpp"

namespace quorin::platform {

// Asked once the file has left `path`: whether the file now at `moved` (the private name) is
// the one to delete. It must look at what stands at `moved` itself, never follow a link there.
using IsMeant = std::function<bool(const std::string& moved)>;

// Deletes what stands at `path` when `is_meant` says so: true when it was deleted, false when
// nothing stood there or it was not the one meant (it is then back at `path`). Fails with the
// system's text when the file cannot be moved or deleted (it then stays at `path`), or cannot
// be put back because something else took `path` meanwhile (the error names where it is).
Result<bool> remove_file_if(const std::string& path, const IsMeant& is_meant);

}  // namespace quorin::platform
