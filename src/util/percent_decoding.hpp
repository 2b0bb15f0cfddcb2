#pragma once
// Percent-decoding of the bytes of an address part: "%" and two hex digits of either case become
// that byte; a "%" without them stays as it is. The result is bytes, never mended into text.
#include <string>
#include <string_view>

namespace quorin::util {

std::string percent_decode(std::string_view text);

}  // namespace quorin::util
