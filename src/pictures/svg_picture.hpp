#pragma once
// An SVG picture drawn into a PNG by librsvg, so that the web view only ever decodes a raster of
// a size we chose. librsvg refuses documents whose references multiply past its own limits; the
// time limit here bounds what stays below them.
#include <chrono>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::pictures {

// The longest side of the PNG; the other follows the picture's proportions, and one that gives
// none is drawn as a square. Icons show at 64 and 80 px, a screenshot at most 400 px high.
inline constexpr int kSvgPictureSide = 512;
// How long a caller waits for a drawing, the wait for an earlier one included.
inline constexpr std::chrono::milliseconds kSvgDrawTimeLimit{5'000};

// The PNG's bytes. One drawing runs at a time: a drawing that passes the time limit fails its
// caller but runs on to its end (librsvg cannot be stopped), and holds the next ones back
// instead of adding to the load; one whose caller gave up before its turn came is not drawn.
Result<std::string> draw_svg_as_png(std::string svg,
                                    std::chrono::milliseconds time_limit = kSvgDrawTimeLimit);

}  // namespace quorin::pictures
