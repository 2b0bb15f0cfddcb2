#pragma once
// The download engines' view of the application: the page's events through the host, the
// program's log lines, and the registries and services the state manager holds.
#include "download/engine_host.hpp"
#include "shell/app_handle.hpp"

namespace quorin::commands {

download::EngineHost engine_host_of(const shell::AppHandle& app);

}  // namespace quorin::commands
