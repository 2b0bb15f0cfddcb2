#pragma once
// Deleting one particular file, never another that took its name. The system deletes by name,
// and another program can put a file under that name between any look at it and the deletion
// (a rename replaces or swaps files in one step). So the file is first moved out of its name to
// a private one in the same folder, which no other program is told of, looked at there, and
// then deleted, or put back under its name when it is not the one meant. Only a regular file
// is ever moved of the removal's own accord; a folder swapped in at the instant of the move
// goes back at once, in one step and over nothing. The removal makes no file on its way: on a
// full disk it still gives the room back.
//
// Some file systems cannot move a file without replacing what stands at the new name (several
// network and FUSE ones). There the file is looked at under its own name first and left there
// when it is not the one meant; one that is meant moves onto an empty file made to hold its
// private name, which the system refuses for a folder, and is looked at again there and
// deleted. A file that goes back goes by a second link, never over another.
#include <functional>
#include <string>

#include "util/result.hpp"

namespace quorin::platform {

// Whether the file now at `name` is the one to delete: asked once the file has left `path` for
// its private name, and, where the file system cannot move it without replacing, first of
// `path` itself. It must look at what stands at `name` itself, never follow a link there.
using IsMeant = std::function<bool(const std::string& name)>;

// Deletes the regular file at `path` when `is_meant` says so: true when it was deleted, false
// when nothing stood there, something else than a regular file stands there (never asked of),
// or it was not the one meant (it is then back at `path`). Fails with the system's text when
// the file cannot be moved or deleted (it then stays at `path`), or what was moved cannot be
// put back because something else took `path` meanwhile, or the file system that cannot move
// without replacing makes no second link either (the error names where it is). Where the file
// system cannot move without replacing and no empty file can be made beside the file to hold
// its private name (a full disk), fails saying so and naming the file, which stays at `path`.
// Where the file system cannot move without replacing, it logs so, one line a call.
Result<bool> remove_file_if(const std::string& path, const IsMeant& is_meant);

}  // namespace quorin::platform
