#pragma once
// Percent-decoding of the bytes of an address part: "%" and two hex digits of either case become
// that byte; a "%" without them stays as it is. The result is bytes, never mended into text.
// Kept in this header, as ascii.hpp is, so that the picture decoder uses it without linking the
// util library, and with it ICU.
#include <string>
#include <string_view>

#include "util/ascii.hpp"

namespace quorin::util {

inline std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit_value(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
        if (low < 0) {
            bytes.push_back(text[i]);
            continue;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

}  // namespace quorin::util
