#include "shell/tray/icon_pixmap.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace quorin::shell::tray {
namespace {

TEST(IconPixmap, WritesEachPixelAsAlphaRedGreenBlue) {
    // Two pixels in a row over two rows, each byte different, so that a swap shows.
    const std::vector<std::uint8_t> rgba = {
        0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24,  // top row
        0x31, 0x32, 0x33, 0x00, 0x41, 0x42, 0x43, 0xff,  // bottom row: clear, then opaque
    };
    const auto pixmap = icon_pixmap_from_rgba(2, 2, rgba);
    ASSERT_TRUE(pixmap.ok()) << pixmap.error();
    EXPECT_EQ(pixmap->width, 2);
    EXPECT_EQ(pixmap->height, 2);
    // Straight alpha stays straight: a clear pixel keeps its colour.
    const std::vector<std::uint8_t> argb = {
        0x14, 0x11, 0x12, 0x13, 0x24, 0x21, 0x22, 0x23,
        0x00, 0x31, 0x32, 0x33, 0xff, 0x41, 0x42, 0x43,
    };
    EXPECT_EQ(pixmap->argb, argb);
}

TEST(IconPixmap, RefusesPixelsThatDoNotFillTheImage) {
    const std::vector<std::uint8_t> four_pixels(16, 0x80);
    struct Case {
        std::uint32_t width, height;
        std::size_t bytes;
    };
    const Case cases[] = {{0, 0, 0}, {0, 4, 16}, {4, 0, 16}, {2, 2, 15}, {2, 2, 12}, {3, 2, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto pixmap =
            icon_pixmap_from_rgba(c.width, c.height, std::span(four_pixels).first(c.bytes));
        ASSERT_FALSE(pixmap.ok());
        EXPECT_EQ(pixmap.error(), "the tray icon has no image");
    }
}

}  // namespace
}  // namespace quorin::shell::tray
