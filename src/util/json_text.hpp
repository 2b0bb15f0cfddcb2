#pragma once
// JSON text forms the page receives byte for byte: strings and numbers.
#include <string>
#include <string_view>

namespace quorin::util {

// Appends `text` as a JSON string: \" and \\, \b \f \n \r \t for those controls, \u00xx for
// the other controls below U+0020, everything else as UTF-8 (invalid bytes as U+FFFD).
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);
// The same without the quotes, for a string written in pieces.
void append_json_string_content(std::string& out, std::string_view text);

}  // namespace quorin::util
