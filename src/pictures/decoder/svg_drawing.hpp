#pragma once
// An SVG picture drawn by librsvg into a PNG of the size it is shown at. The rasters it holds
// are held to the bounds of one raster together, by the size their decoders report, before
// librsvg decodes any of them; a document that would load another document is refused.
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::pictures {

// The PNG, `side` px on its longer side and in the picture's own proportions (a square for one
// that gives none); the reason when it is refused or cannot be drawn.
Result<std::string> draw_svg_as_png(std::string_view svg, int side);

}  // namespace quorin::pictures
