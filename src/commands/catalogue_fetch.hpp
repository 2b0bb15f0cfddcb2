#pragma once
// The catalogue fetch: one GET of a catalogue document, answered as text.
#include <string>

#include "util/result.hpp"

namespace quorin::commands {

Result<std::string> fetch_remote_json(const std::string& url);

}  // namespace quorin::commands
