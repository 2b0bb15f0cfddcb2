#pragma once
// The few whole characters of the East Asian multi-byte encodings that the Encoding Standard
// decodes unlike ICU (GBK's 0x80 as the euro sign, as Windows writes it; Big5's four characters
// that stand for two code points; ...). The decoder walks the bytes character by character and
// hands every stretch between such characters to ICU.
#include <cstddef>
#include <optional>
#include <string_view>

#include "util/encoding.hpp"

namespace quorin::util::detail {

// Whether `encoding` has characters of its own here.
bool has_multi_byte_overrides(Encoding encoding);

// The length of the character that starts `at` (non-empty), as the encoding's lead and trail
// bytes say; malformed bytes count one by one.
std::size_t character_length(Encoding encoding, std::string_view at);

// The text (UTF-8) of the character of `length` bytes at `at`, where the standard decodes it
// otherwise than ICU.
std::optional<std::string_view> override_for(Encoding encoding, std::string_view character);

}  // namespace quorin::util::detail
