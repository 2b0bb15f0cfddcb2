#pragma once
// The tray icon's pixels in the form a StatusNotifierItem sends them (IconPixmap).
#include <cstdint>
#include <span>
#include <vector>

#include "util/result.hpp"

namespace quorin::shell::tray {

// One image: ARGB32 in network byte order (the bytes A, R, G, B of each pixel), straight
// alpha, rows top to bottom without padding.
struct IconPixmap {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> argb;
};

// From straight-alpha RGBA rows. Fails when the image is empty or the pixels do not fill it.
Result<IconPixmap> icon_pixmap_from_rgba(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> rgba);

}  // namespace quorin::shell::tray
