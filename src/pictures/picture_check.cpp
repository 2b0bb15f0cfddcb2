#include "pictures/picture_check.hpp"

#include "pictures/data_address.hpp"
#include "pictures/svg_embedded_pictures.hpp"
#include "pictures/svg_picture.hpp"
#include "shell/assets/picture_store.hpp"

namespace quorin::pictures {

namespace {

Error refused(const std::string& reason) { return fail("图片不可用: " + reason); }

std::string size_text(const PictureSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

Result<std::string> picture_bytes(const std::string& address, const PictureFetch& fetch) {
    if (is_data_address(address)) {
        std::optional<std::string> bytes = data_address_bytes(address);
        if (!bytes) return refused("a data address without a comma");
        return std::move(*bytes);
    }
    return fetch(address);
}

// The raster's size when it is within the bounds; the bare reason when not.
Result<PictureSize> bounded_raster_size(PictureFormat format, std::string_view bytes) {
    const std::optional<PictureSize> size = raster_size(format, bytes);
    if (!size) return fail("its header gives no size");
    if (size->width == 0 || size->height == 0) return fail("an empty picture");
    if (size->width > kPictureSideLimit || size->height > kPictureSideLimit ||
        size->width * size->height > kPicturePixelLimit) {
        return fail("too large to decode: " + size_text(*size));
    }
    return *size;
}

// librsvg decodes every raster an SVG embeds at its full size, so they are held to the bounds
// of one raster together. An embedded SVG, or anything whose size cannot be read, is refused:
// it would be decoded unchecked.
Result<void> check_embedded_pictures(std::string_view svg) {
    const std::optional<std::vector<std::string>> addresses = embedded_data_addresses(svg);
    if (!addresses) return refused("an SVG that declares entities");
    std::uint64_t pixels = 0;
    for (const std::string& address : *addresses) {
        const std::optional<std::string> bytes = data_address_bytes(address);
        if (!bytes) continue;  // no payload: nothing to decode
        const std::optional<PictureFormat> format = sniff_picture_format(*bytes);
        if (!format || *format == PictureFormat::Svg) {
            return refused("a picture inside the SVG that is no raster of a known format");
        }
        Result<PictureSize> size = bounded_raster_size(*format, *bytes);
        if (!size) return refused("a picture inside the SVG: " + size.error());
        pixels += size->width * size->height;
        if (pixels > kPicturePixelLimit)
            return refused("the pictures inside the SVG are too large to decode together");
    }
    return {};
}

}  // namespace

Result<CheckedPicture> check_picture_bytes(std::string bytes) {
    if (bytes.size() > kPictureByteLimit) return refused("more than 8 MiB");
    const std::optional<PictureFormat> format = sniff_picture_format(bytes);
    if (!format) return refused("not a picture of a known format");
    if (*format == PictureFormat::Svg) {
        if (Result<void> held = check_embedded_pictures(bytes); !held) return fail(held.error());
        Result<std::string> png = draw_svg_as_png(std::move(bytes));
        if (!png) return fail(png.error());
        return CheckedPicture{std::string(picture_mime_type(PictureFormat::Png)), std::move(*png)};
    }
    Result<PictureSize> size = bounded_raster_size(*format, bytes);
    if (!size) return refused(size.error());
    return CheckedPicture{std::string(picture_mime_type(*format)), std::move(bytes)};
}

Result<std::string> vet_picture(const std::string& address, const PictureFetch& fetch) {
    shell::PictureStore& store = shell::picture_store();
    if (std::optional<std::string> kept = store.address_of(address)) return std::move(*kept);
    Result<std::string> bytes = picture_bytes(address, fetch);
    if (!bytes) return fail(bytes.error());
    Result<CheckedPicture> checked = check_picture_bytes(std::move(*bytes));
    if (!checked) return fail(checked.error());
    return store.keep(address, std::move(checked->mime_type), std::move(checked->bytes));
}

}  // namespace quorin::pictures
