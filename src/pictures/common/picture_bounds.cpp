/*
 * Holds a raster's size to the shared limits and turns the page's names into kinds.
 */
#include "pictures/common/picture_bounds.hpp"

namespace quorin::pictures {

Result<void> within_raster_bounds(const PictureSize& size) {
    if (size.width == 0 || size.height == 0) return fail("an empty picture");
    // The sides are tested first, so the product is at most 8192 x 8192 and cannot overflow. 8192
    // x 2048 is exactly the pixel limit and passes; 8192 x 2049 does not.
    if (size.width > kPictureSideLimit || size.height > kPictureSideLimit ||
        size.width * size.height > kPicturePixelLimit) {
        return fail("too large to decode: " + std::to_string(size.width) + "x" +
                    std::to_string(size.height));
    }
    return {};
}

std::optional<PictureKind> picture_kind_named(std::string_view name) {
    if (name == "icon") return PictureKind::Icon;
    if (name == "screenshot") return PictureKind::Screenshot;
    return std::nullopt;
}

}  // namespace quorin::pictures
