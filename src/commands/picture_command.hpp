#pragma once
// The page's command `vet_picture`: the picture work is pictures/'s; this gives it the network.
#include <optional>
#include <string>

#include "util/result.hpp"

namespace quorin::commands {

// A picture's web address fetched within the picture bounds (pictures/common/picture_bounds.hpp).
Result<std::string> fetch_picture_bytes(const std::string& address);

// The address under our own origin that shows the picture at `address` as the `kind` the page
// names ("icon", the kind when none is named, or "screenshot"), or why not.
Result<std::string> vet_picture_command(const std::string& address,
                                        const std::optional<std::string>& kind);

}  // namespace quorin::commands
