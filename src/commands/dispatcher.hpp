#pragma once
// The command dispatcher: the program's own command names, matched exactly.
#include "shell/app_handle.hpp"
#include "shell/bridge/invoke.hpp"

namespace quorin::commands {

// Called on the event-loop thread for every call addressed to the program. Answers `greet`
// at once; moves every other known call into a task of its own on the command pool, or on a
// thread of its own for a body that may wait on the desktop (never waiting for it), and
// returns true. For a name it does not know it returns false and leaves
// the call untouched for the shell to reject with "Command NAME not found".
bool invoke_handler(const shell::AppHandle& app, shell::InvokeCall& call);

// The greeting `greet` answers with.
std::string greeting(const std::string& name);

}  // namespace quorin::commands
