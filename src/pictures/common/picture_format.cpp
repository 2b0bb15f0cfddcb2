#include "pictures/common/picture_format.hpp"

#include <algorithm>
#include <cctype>

namespace quorin::pictures {

namespace {

using namespace std::string_view_literals;  // "\0\0\1\0"sv keeps its NUL bytes

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n"sv;

// The `count` bytes at `at`, or fewer (none) where the picture is cut short.
std::string_view slice(std::string_view bytes, std::size_t at, std::size_t count) {
    return at > bytes.size() ? std::string_view{} : bytes.substr(at, count);
}

// Readers of fixed-width numbers at `at`; nothing past the end.
std::optional<std::uint32_t> big_endian(std::string_view bytes, std::size_t at, int width) {
    if (at > bytes.size() || bytes.size() - at < std::size_t(width)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<std::uint32_t> little_endian(std::string_view bytes, std::size_t at, int width) {
    if (at > bytes.size() || bytes.size() - at < std::size_t(width)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::optional<PictureSize> png_size(std::string_view bytes) {
    // The first chunk is IHDR: length, type, then width and height.
    if (slice(bytes, 12, 4) != "IHDR") return std::nullopt;
    auto width = big_endian(bytes, 16, 4);
    auto height = big_endian(bytes, 20, 4);
    if (!width || !height) return std::nullopt;
    return PictureSize{*width, *height};
}

// A start-of-frame marker: baseline, progressive, lossless and arithmetic-coded kinds.
bool is_start_of_frame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureSize> jpeg_size(std::string_view bytes) {
    std::size_t at = 2;
    for (;;) {
        if (at >= bytes.size() || static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) ++at;  // fill
        if (at >= bytes.size()) return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(bytes[at++]);
        // Markers without a length: restarts, the image's start, and TEM.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue;
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the data began sizeless
        auto length = big_endian(bytes, at, 2);
        if (!length || *length < 2) return std::nullopt;
        if (is_start_of_frame(marker)) {
            auto height = big_endian(bytes, at + 3, 2);
            auto width = big_endian(bytes, at + 5, 2);
            // A height of 0 is given later (a DNL marker), after the data: no size to check.
            if (!width || !height || *height == 0) return std::nullopt;
            return PictureSize{*width, *height};
        }
        at += *length;
    }
}

// Skips a run of GIF data sub-blocks (each a length byte and that many bytes, ending at 0).
std::optional<std::size_t> skip_sub_blocks(std::string_view bytes, std::size_t at) {
    for (;;) {
        if (at >= bytes.size()) return std::nullopt;
        const std::size_t length = static_cast<unsigned char>(bytes[at]);
        at += 1 + length;
        if (length == 0) return at;
    }
}

std::size_t color_table_bytes(unsigned char flags) {
    return (flags & 0x80) ? 3u << ((flags & 0x07) + 1) : 0;
}

// The logical screen, grown to hold every frame: a decoder draws a frame that reaches past the
// screen at the frame's own size.
std::optional<PictureSize> gif_size(std::string_view bytes) {
    auto width = little_endian(bytes, 6, 2);
    auto height = little_endian(bytes, 8, 2);
    if (!width || !height || bytes.size() < 13) return std::nullopt;
    PictureSize size{*width, *height};
    std::size_t at = 13 + color_table_bytes(static_cast<unsigned char>(bytes[10]));
    while (at < bytes.size()) {
        const unsigned char block = static_cast<unsigned char>(bytes[at]);
        if (block == 0x3B) break;  // the trailer
        if (block == 0x21) {       // an extension: its label, then sub-blocks
            auto next = skip_sub_blocks(bytes, at + 2);
            if (!next) break;
            at = *next;
        } else if (block == 0x2C) {  // an image: its place, size and flags, then its data
            auto left = little_endian(bytes, at + 1, 2);
            auto top = little_endian(bytes, at + 3, 2);
            auto frame_width = little_endian(bytes, at + 5, 2);
            auto frame_height = little_endian(bytes, at + 7, 2);
            if (!left || !top || !frame_width || !frame_height || at + 9 >= bytes.size()) break;
            size.width = std::max<std::uint64_t>(size.width, *left + *frame_width);
            size.height = std::max<std::uint64_t>(size.height, *top + *frame_height);
            std::size_t data =
                at + 10 + color_table_bytes(static_cast<unsigned char>(bytes[at + 9]));
            auto next = skip_sub_blocks(bytes, data + 1);  // after the LZW code size
            if (!next) break;
            at = *next;
        } else {
            break;  // what follows is no GIF block: a decoder stops here too
        }
    }
    return size;
}

std::optional<PictureSize> webp_size(std::string_view bytes) {
    const std::string_view chunk = slice(bytes, 12, 4);
    if (chunk == "VP8X") {  // the canvas, each side less one, in 24 bits
        auto width = little_endian(bytes, 24, 3);
        auto height = little_endian(bytes, 27, 3);
        if (!width || !height) return std::nullopt;
        return PictureSize{*width + 1ull, *height + 1ull};
    }
    if (chunk == "VP8L") {  // after the signature byte, 14 bits each of width and height less one
        auto bits = little_endian(bytes, 21, 4);
        if (!bits || static_cast<unsigned char>(bytes[20]) != 0x2F) return std::nullopt;
        return PictureSize{(*bits & 0x3FFF) + 1ull, ((*bits >> 14) & 0x3FFF) + 1ull};
    }
    if (chunk == "VP8 ") {  // a key frame's start code, then 14 bits each of width and height
        if (slice(bytes, 23, 3) != "\x9D\x01\x2A"sv) return std::nullopt;
        auto width = little_endian(bytes, 26, 2);
        auto height = little_endian(bytes, 28, 2);
        if (!width || !height) return std::nullopt;
        return PictureSize{*width & 0x3FFFu, *height & 0x3FFFu};
    }
    return std::nullopt;
}

// A device-independent bitmap's header at `at`: the old 12-byte core header holds 16-bit sides,
// every later one 32-bit signed sides (a negative height is drawn top down). An icon file's
// bitmaps hold the colour and the mask, one above the other: `halve_height`.
std::optional<PictureSize> dib_size(std::string_view bytes, std::size_t at, bool halve_height) {
    auto header = little_endian(bytes, at, 4);
    if (!header) return std::nullopt;
    std::optional<std::uint32_t> width, height;
    std::uint64_t height_value = 0;
    if (*header == 12) {
        width = little_endian(bytes, at + 4, 2);
        height = little_endian(bytes, at + 6, 2);
        if (!width || !height) return std::nullopt;
        height_value = *height;
    } else {
        width = little_endian(bytes, at + 4, 4);
        height = little_endian(bytes, at + 8, 4);
        if (!width || !height) return std::nullopt;
        const auto signed_height = static_cast<std::int32_t>(*height);
        height_value =
            signed_height < 0 ? -static_cast<std::int64_t>(signed_height) : signed_height;
        const auto signed_width = static_cast<std::int32_t>(*width);
        if (signed_width < 0) return std::nullopt;
    }
    if (halve_height) height_value /= 2;
    return PictureSize{*width, height_value};
}

// Every image of the directory, by what its data holds (a PNG, else a bitmap): the sides the
// directory gives are one byte each and say nothing of a PNG inside.
std::optional<PictureSize> ico_size(std::string_view bytes) {
    auto count = little_endian(bytes, 4, 2);
    if (!count || *count == 0) return std::nullopt;
    PictureSize largest;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        auto offset = little_endian(bytes, entry + 12, 4);
        if (!offset || *offset >= bytes.size()) return std::nullopt;
        const std::string_view image = slice(bytes, *offset, bytes.npos);
        std::optional<PictureSize> size =
            image.starts_with(kPngSignature) ? png_size(image) : dib_size(image, 0, true);
        if (!size) return std::nullopt;
        largest.width = std::max(largest.width, size->width);
        largest.height = std::max(largest.height, size->height);
    }
    return largest;
}

bool starts_like_markup(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = std::find_if_not(bytes.begin(), bytes.end(),
                                        [](unsigned char c) { return std::isspace(c); });
    return first != bytes.end() && *first == '<';
}

}  // namespace

std::optional<PictureFormat> sniff_picture_format(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature)) return PictureFormat::Png;
    if (bytes.starts_with("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return PictureFormat::Gif;
    if (bytes.starts_with("RIFF") && slice(bytes, 8, 4) == "WEBP") return PictureFormat::WebP;
    if (bytes.starts_with("BM")) return PictureFormat::Bmp;
    if (bytes.starts_with("\0\0\1\0"sv) || bytes.starts_with("\0\0\2\0"sv)) {
        return PictureFormat::Ico;  // icons and cursors share the directory
    }
    if (starts_like_markup(bytes) && bytes.find("<svg") != bytes.npos) return PictureFormat::Svg;
    return std::nullopt;
}

std::optional<PictureSize> raster_size(PictureFormat format, std::string_view bytes) {
    switch (format) {
        case PictureFormat::Png:
            return png_size(bytes);
        case PictureFormat::Jpeg:
            return jpeg_size(bytes);
        case PictureFormat::Gif:
            return gif_size(bytes);
        case PictureFormat::WebP:
            return webp_size(bytes);
        case PictureFormat::Bmp:
            return dib_size(bytes, 14, false);
        case PictureFormat::Ico:
            return ico_size(bytes);
        case PictureFormat::Svg:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quorin::pictures
