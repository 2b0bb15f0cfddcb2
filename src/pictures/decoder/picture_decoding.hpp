#pragma once
// One picture as the decoder answers it: known by its bytes, decoded by the desktop's own
// libraries (gdk-pixbuf for rasters, librsvg for SVG) and drawn into a PNG of the size its kind
// is shown at.
#include <string>
#include <string_view>

#include "pictures/common/picture_bounds.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// The PNG; the reason the picture is refused otherwise.
Result<std::string> decode_picture(PictureKind kind, std::string_view bytes);

}  // namespace quorin::pictures
