#pragma once
// The page's command `vet_picture`: the picture work is pictures/'s; this gives it the network.
#include <string>

#include "util/result.hpp"

namespace quorin::commands {

// A picture's web address fetched within the picture bounds (pictures/picture_check.hpp).
Result<std::string> fetch_picture_bytes(const std::string& address);

// The address under our own origin that shows the picture at `address`, or why not.
Result<std::string> vet_picture_command(const std::string& address);

}  // namespace quorin::commands
