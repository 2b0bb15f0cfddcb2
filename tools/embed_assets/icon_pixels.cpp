/*
 * Loads an image through gdk-pixbuf, rejects whatever does not have the expected shape, and
 * repacks the rest into tightly packed RGBA. The checks come before the copy because the copy
 * loops trust them for their bounds.
 */
#include "icon_pixels.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>  // decodes PNG into non-premultiplied pixels

#include <memory>
#include <string>

namespace quorin::tools {

namespace {

// Both the required width and height. The size error below spells the number out as text, so the
// two change together.
constexpr int kSide = 256;

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};

}  // namespace

Result<std::vector<std::uint8_t>> decode_icon_rgba(const std::filesystem::path& image) {
    GError* error = nullptr;
    // The owner releases the pixbuf on every return path. `error` is set only when loading fails,
    // so it is read and freed only in the null branch.
    std::unique_ptr<GdkPixbuf, PixbufUnref> pixbuf(gdk_pixbuf_new_from_file(image.c_str(), &error));
    if (!pixbuf) {
        std::string message = "cannot decode " + image.string() + ": " + error->message;
        g_error_free(error);
        return fail(message);
    }
    const int width = gdk_pixbuf_get_width(pixbuf.get());
    const int height = gdk_pixbuf_get_height(pixbuf.get());
    if (width != kSide || height != kSide) {
        return fail(image.string() + " is " + std::to_string(width) + " x " +
                    std::to_string(height) + ", not 256 x 256");
    }
    if (gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) {
        return fail(image.string() + " does not have 8 bits per channel");
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());

    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t{kSide} * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        // Rows are located by stride, since gdk-pixbuf may pad them: a 3-channel row holds 768
        // bytes of pixels, but the next row can start later than that.
        const guchar* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < kSide; ++x) {
            const guchar* pixel = row + std::size_t(x) * channels;
            rgba.insert(rgba.end(), {pixel[0], pixel[1], pixel[2]});
            // Without alpha a pixel has only three bytes, and index 3 would read the next pixel's
            // red, so the pixel is made opaque instead.
            rgba.push_back(has_alpha ? pixel[3] : 0xff);
        }
    }
    return rgba;
}

}  // namespace quorin::tools
