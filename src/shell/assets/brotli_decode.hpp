#pragma once
// Decoding one whole Brotli stream (RFC 7932) into memory.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorin::shell {

// The decoded bytes, or nothing when the stream is corrupt, truncated or followed by
// further bytes. Works in steps of 4,096 bytes of input and output; the buffer's first
// reservation is the stored size.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stored);

}  // namespace quorin::shell
