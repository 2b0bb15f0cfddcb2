#include "shell/tray/icon_pixmap.hpp"

#include <limits>

namespace quorin::shell::tray {

Result<IconPixmap> icon_pixmap_from_rgba(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> rgba) {
    constexpr auto kMaxSide = std::uint32_t(std::numeric_limits<std::int32_t>::max());
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != std::size_t(width) * height * 4) {
        return fail("the tray icon has no image");
    }
    IconPixmap pixmap{std::int32_t(width), std::int32_t(height),
                      std::vector<std::uint8_t>(rgba.size())};
    for (std::size_t at = 0; at < rgba.size(); at += 4) {
        pixmap.argb[at] = rgba[at + 3];
        pixmap.argb[at + 1] = rgba[at];
        pixmap.argb[at + 2] = rgba[at + 1];
        pixmap.argb[at + 3] = rgba[at + 2];
    }
    return pixmap;
}

}  // namespace quorin::shell::tray
