#include "pictures/picture_check.hpp"

#include <algorithm>

#include "pictures/common/data_address.hpp"
#include "pictures/common/picture_format.hpp"
#include "pictures/refusal.hpp"
#include "shell/assets/picture_store.hpp"
#include "util/log_line.hpp"

namespace quorin::pictures {

namespace {

// The most of an address a log line shows: a data address may be a MiB long.
constexpr std::size_t kLoggedAddressLength = 120;

Result<std::string> picture_bytes(const std::string& address, const PictureFetch& fetch) {
    if (is_data_address(address)) {
        std::optional<std::string> bytes = data_address_bytes(address);
        if (!bytes) return refused("a data address without a comma");
        return std::move(*bytes);
    }
    return fetch(address);
}

// The first filter, by the raster's header: what plainly decodes too large goes no further.
Result<void> header_within_bounds(PictureFormat format, std::string_view bytes) {
    const std::optional<PictureSize> size = raster_size(format, bytes);
    if (!size) return refused("its header gives no size");
    if (Result<void> bounded = within_raster_bounds(*size); !bounded)
        return refused(bounded.error());
    return {};
}

// A store key of its own for each kind: an icon's PNG is smaller than the screenshot's.
std::string store_key(const std::string& address, PictureKind kind) {
    return (kind == PictureKind::Icon ? "icon " : "screenshot ") + address;
}

// The address as one line shows it: its control characters (a data address may hold line feeds)
// as spaces, and a long one cut at a character's start.
std::string logged(const std::string& address) {
    std::size_t length = std::min(address.size(), kLoggedAddressLength);
    while (length < address.size() && length > 0 && (address[length] & 0xC0) == 0x80) --length;
    std::string shown = address.substr(0, length);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return length < address.size() ? shown + "..." : shown;
}

}  // namespace

Result<std::string> check_picture_bytes(std::string_view bytes, PictureKind kind,
                                        DecoderPool& pool) {
    const std::optional<PictureFormat> format = sniff_picture_format(bytes);
    if (!format) return refused("not a picture of a known format");
    if (*format != PictureFormat::Svg) {
        if (Result<void> held = header_within_bounds(*format, bytes); !held)
            return fail(held.error());
    }
    return pool.decode(kind, bytes);
}

Result<std::string> vet_picture(const std::string& address, PictureKind kind,
                                const PictureFetch& fetch) {
    shell::PictureStore& store = shell::picture_store();
    const std::string key = store_key(address, kind);
    if (std::optional<std::string> kept = store.address_of(key)) return std::move(*kept);
    Result<std::string> png = picture_bytes(address, fetch);
    if (png) png = check_picture_bytes(*png, kind);
    if (!png) {
        util::log_error_line("图片未显示 (" + logged(address) + "): " + png.error());
        return fail(png.error());
    }
    return store.keep(key, "image/png", std::move(*png));
}

}  // namespace quorin::pictures
