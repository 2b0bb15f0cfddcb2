#pragma once
// Decoding tables of the single-byte encodings (bytes 0x80 to 0xFF; every one of them keeps ASCII).
#include <array>
#include <optional>

#include "util/encoding.hpp"

namespace quorin::util::detail {

// Code point of each byte 0x80 + i, 0 where the encoding has none.
using HighHalf = std::array<char32_t, 128>;

// The table of a single-byte encoding, or none for the others.
const HighHalf* single_byte_table(Encoding encoding);

}  // namespace quorin::util::detail
