/*
 * Picks the decoder by the format found in the bytes and gives it the longest side for the
 * picture's kind; bytes of no known format are refused before either decoder runs.
 */
#include "pictures/decoder/picture_decoding.hpp"

#include "pictures/common/picture_format.hpp"
#include "pictures/decoder/raster_decoding.hpp"
#include "pictures/decoder/svg_drawing.hpp"

namespace quorin::pictures {

Result<std::string> decode_picture(PictureKind kind, std::string_view bytes) {
    const std::optional<PictureFormat> format = sniff_picture_format(bytes);
    if (!format) return fail("not a picture of a known format");
    if (*format == PictureFormat::Svg) return draw_svg_as_png(bytes, longest_side(kind));
    return draw_raster_as_png(*format, bytes, longest_side(kind));
}

}  // namespace quorin::pictures
