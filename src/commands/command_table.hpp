#pragma once
// The program's asynchronous commands: name, argument keys in decoding order, and the body
// that turns decoded arguments into the answer's JSON text or an error text.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "commands/argument_decoder.hpp"
#include "shell/app_handle.hpp"
#include "util/result.hpp"

namespace quorin::commands {

using CommandBody = Result<std::string> (*)(const shell::AppHandle& app,
                                            const DecodedArguments& arguments);

// A body that waits for the outside world (the network) without holding its pool thread: it
// starts the work and returns; the work answers through `done`, once, on any thread.
using CommandDone = std::function<void(Result<std::string>)>;
using DeferredCommandBody = void (*)(const shell::AppHandle& app, const DecodedArguments& arguments,
                                     CommandDone done);

// Where a call's task runs. A body that may wait on the desktop (a D-Bus call that can take
// seconds) runs on a thread of its own: the pool is shared by every call, and one that never
// finishes must keep only its own call unanswered.
enum class Runs { OnPool, OnOwnThread };

struct CommandEntry {
    std::string_view name;
    std::span<const ArgumentSpec> arguments;
    CommandBody body;  // null for a deferred command
    DeferredCommandBody deferred = nullptr;
    Runs runs = Runs::OnPool;
};

// Every command but greet, which the dispatcher answers itself.
std::span<const CommandEntry> command_table();

// Exact, whole-name, case-sensitive lookup; nullptr for a name not in the table.
const CommandEntry* find_command(std::string_view name);

}  // namespace quorin::commands
