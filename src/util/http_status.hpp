#pragma once
// Reason phrases of the HTTP status codes registered with IANA.
#include <string_view>

namespace quorin::util {

// The registered phrase of `code`, or an empty view for a code that has none.
std::string_view reason_phrase(int code);

}  // namespace quorin::util
