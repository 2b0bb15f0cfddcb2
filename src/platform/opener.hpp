#pragma once
// Handing paths and addresses to the desktop's default handlers, without waiting for them.
#include <string>

#include "util/result.hpp"

namespace quorin::platform {

// Opens a file with its default handler, or shows a folder selected in the file manager.
// A refusal carries the system's message followed by " (os error N)".
Result<void> open_path(const std::string& path);

// Opens an address (http, https, mailto, tel) with the default handler.
Result<void> open_url(const std::string& url);

// Shows the item selected in its folder (file manager D-Bus ShowItems, else opens the folder).
Result<void> reveal_item_in_dir(const std::string& path);

}  // namespace quorin::platform
