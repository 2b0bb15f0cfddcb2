#pragma once
// What a catalogue picture is, told by its bytes alone: a server's content type or an address's
// media type can say anything (inside an SVG, whose decoder goes by a media type, the two must
// agree). A raster's width and height come from its header, read before
// anything decodes a pixel, so a picture that would decode huge is known from its first bytes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorin::pictures {

enum class PictureFormat { Png, Jpeg, Gif, WebP, Bmp, Ico, Svg };

struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The format whose signature opens `bytes`; SVG for a document that is no raster and holds an
// `<svg` element. Nothing for anything else: no decoder is asked for any other kind.
std::optional<PictureFormat> sniff_picture_format(std::string_view bytes);

// The size a raster of `format` decodes to, from its header: for a GIF the screen that holds
// every frame, for an icon file its largest image. Nothing when the header is cut short, names
// no size (a JPEG whose height comes later), or `format` is SVG.
std::optional<PictureSize> raster_size(PictureFormat format, std::string_view bytes);

}  // namespace quorin::pictures
