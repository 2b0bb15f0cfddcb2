#pragma once
// An HTTP status as log lines and errors show it: "404 Not Found".
#include <string>

namespace quorin::download {

// The three-digit number, a space and the standard reason phrase, or "<unknown status code>"
// for a number that has none.
std::string http_status_text(int status);

}  // namespace quorin::download
