#pragma once
// Rasters through gdk-pixbuf's own loader for their format. The loader reports the size it is
// about to decode before it makes any pixel; a size past the bounds stops it there. A header
// that tells one size to a quick reader and another to the decoder is so held to the size that
// is decoded.
#include <optional>
#include <string>
#include <string_view>

#include "pictures/common/picture_format.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// The PNG of the raster's first frame, scaled down to at most `side` px on its longer side (a
// smaller raster keeps its size); the reason when it is refused or cannot be decoded.
Result<std::string> draw_raster_as_png(PictureFormat format, std::string_view bytes, int side);

// The size a raster inside an SVG is decoded at, reported by the loader librsvg decodes it with
// and found without decoding a pixel: the loader its data address's media type names (`type`
// in lower case, without its parameters), or when it names none the one gdk-pixbuf guesses from
// the bytes. Refused when that loader is not the one of `format`, the format the bytes are
// known by.
Result<PictureSize> embedded_raster_size(PictureFormat format, std::string_view bytes,
                                         const std::optional<std::string>& type);

}  // namespace quorin::pictures
