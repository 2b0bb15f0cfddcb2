#pragma once
// HTTP status codes as the core writes them: the phrases registered with IANA, and the
// "404 Not Found" form of log lines and error texts.
#include <string>
#include <string_view>

namespace quorin::net {

// The registered phrase of `code`, or an empty view for a code that has none.
std::string_view reason_phrase(int code);

// The three-digit number, a space and the registered phrase, or "<unknown status code>" for a
// number that has none: "404 Not Found", "599 <unknown status code>".
std::string status_text(int code);

}  // namespace quorin::net
