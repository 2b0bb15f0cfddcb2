#pragma once
// The default window icon as raw pixels.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "util/result.hpp"

namespace quorin::tools {

// Decodes a 256 x 256 image into RGBA, 8 bits per channel, straight alpha, rows top to
// bottom without padding (262,144 bytes). Any other size is an error, not scaled.
Result<std::vector<std::uint8_t>> decode_icon_rgba(const std::filesystem::path& image);

}  // namespace quorin::tools
