#pragma once
// Brotli-compressing bytes for test asset tables.
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorin::test {

std::vector<std::uint8_t> brotli_compress(std::string_view bytes);

}  // namespace quorin::test
