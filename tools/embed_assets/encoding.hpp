#pragma once
// How a page file is stored and fingerprinted in the asset table.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace quorin::tools {

// One Brotli stream of `bytes`: quality 11, 22-bit window.
Result<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> bytes);

// "'sha256-<standard base64 with padding>'" of `bytes`: a content-security-policy source.
std::string csp_sha256_source(std::span<const std::uint8_t> bytes);

}  // namespace quorin::tools
