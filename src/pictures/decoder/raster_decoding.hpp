#pragma once
// Rasters through gdk-pixbuf's own loader for their format. The loader reports the size it is
// about to decode before it makes any pixel; a size past the bounds stops it there. A header
// that tells one size to a quick reader and another to the decoder is so held to the size that
// is decoded.
#include <string>
#include <string_view>

#include "pictures/picture_format.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// The PNG of the raster's first frame, scaled down to at most `side` px on its longer side (a
// smaller raster keeps its size); the reason when it is refused or cannot be decoded.
Result<std::string> draw_raster_as_png(PictureFormat format, std::string_view bytes, int side);

// The size the decoder reports for the raster, found without decoding a pixel.
Result<PictureSize> decoder_reported_size(PictureFormat format, std::string_view bytes);

}  // namespace quorin::pictures
