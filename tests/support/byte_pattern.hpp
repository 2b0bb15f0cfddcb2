#pragma once
// Deterministic test content: a seeded byte pattern whose byte at any offset is computable on its
// own, so a server can send a body of any size without holding it and a test can check any range.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorin::test {

// The pattern's byte at `offset`.
char pattern_byte(std::uint64_t seed, std::uint64_t offset);

// Writes the pattern's bytes [offset, offset + out.size()) into `out`.
void fill_pattern(std::uint64_t seed, std::uint64_t offset, std::span<char> out);

// The pattern's bytes [offset, offset + length) as a string (for small ranges in assertions).
std::string pattern_bytes(std::uint64_t seed, std::uint64_t offset, std::uint64_t length);

// Lower-case hex SHA-256 of the pattern's first `size` bytes, computed in chunks.
std::string pattern_sha256(std::uint64_t seed, std::uint64_t size);

// Lower-case hex SHA-256 of `data`.
std::string sha256_hex(std::string_view data);

}  // namespace quorin::test
