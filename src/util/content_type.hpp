#pragma once
// The charset parameter of a Content-Type header value.
#include <optional>
#include <string>
#include <string_view>

namespace quorin::util {

// The value of the first "charset" parameter (unquoted), or none when the value holds a character
// other than tab and visible ASCII, does not parse as a media type, or has no such parameter.
std::optional<std::string> charset_of_content_type(std::string_view content_type);

}  // namespace quorin::util
