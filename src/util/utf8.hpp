#pragma once
// Stepping through UTF-8 text one code point at a time. Bytes that do not form a valid
// sequence come out one at a time as U+FFFD, so every writer built on this produces valid
// UTF-8 whatever it is handed.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorin::util {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct CodePoint {
    char32_t value;
    std::size_t length;  // bytes consumed, at least 1
};

// The code point that starts at `pos` (pos < text.size()).
CodePoint decode_utf8_at(std::string_view text, std::size_t pos);

void append_utf8(std::string& out, char32_t code_point);

// True when every byte of `text` belongs to a valid sequence.
bool is_valid_utf8(std::string_view text);

// `text` with each byte that belongs to no valid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace quorin::util
