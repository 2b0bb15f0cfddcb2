#pragma once
// Building the compiled-in context on a thread of its own with a large stack.
#include <cstddef>
#include <string>
#include <variant>

#include "config/application_context.hpp"

namespace quorin::app {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

struct ContextFailure {
    enum class Kind { ThreadNotCreated, ContextFailed } kind;
    std::string message;  // the system's error, or the context's
};

// Runs `generate_context` on one thread with an 8 MiB stack and waits for it.
std::variant<config::ApplicationContext, ContextFailure> generate_context_on_thread();

}  // namespace quorin::app
