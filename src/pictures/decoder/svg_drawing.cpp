/*
 * Draws an SVG into a PNG in two stages. First the rasters that `svg_references` lists are
 * measured and held to the bounds, one by one and in sum, so that librsvg is given the document
 * only once they have passed. Then the canvas is sized from the document's proportions, librsvg
 * renders into a cairo surface of that size, and cairo writes the surface out as a PNG. A failure
 * in either stage ends the drawing with its reason.
 */
#include "pictures/decoder/svg_drawing.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "pictures/common/data_address.hpp"
#include "pictures/common/picture_bounds.hpp"
#include "pictures/common/picture_format.hpp"
#include "pictures/decoder/gobject_ptr.hpp"
#include "pictures/decoder/raster_decoding.hpp"
#include "pictures/decoder/svg_references.hpp"

namespace quorin::pictures {

namespace {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes over `error` and frees it; the reason is copied out first.
Error drawing_failed(GError* error) {
    std::string reason = error ? error->message : "librsvg gave no reason";
    if (error) g_error_free(error);
    return fail("SVG cannot be drawn: " + reason);
}

// Each raster the document shows, by the size its header gives and the size its decoder
// reports, and all of them together.
Result<void> check_embedded_pictures(std::string_view svg) {
    Result<SvgReferences> references = svg_references(svg);
    if (!references) return fail(references.error());
    if (references->loads_documents) return fail("an SVG that loads another document");
    std::uint64_t pixels = 0;
    for (const std::string& address : references->pictures) {
        const std::optional<std::string> bytes = data_address_bytes(address);
        if (!bytes || bytes->empty()) continue;  // no payload: nothing to decode
        const std::optional<PictureFormat> format = sniff_picture_format(*bytes);
        if (!format || *format == PictureFormat::Svg) {
            // An SVG nested in the SVG is refused too: its own pictures would go unmeasured here.
            return fail("a picture inside the SVG that is no raster of a known format");
        }
        // A header without a size is no refusal by itself: a JPEG may give its height later, and
        // the size the decoder reports below still decides.
        if (const std::optional<PictureSize> header = raster_size(*format, *bytes)) {
            if (Result<void> bounded = within_raster_bounds(*header); !bounded) {
                return fail("a picture inside the SVG: " + bounded.error());
            }
        }
        Result<PictureSize> reported =
            embedded_raster_size(*format, *bytes, data_address_media_type(address));
        if (!reported) return fail("a picture inside the SVG: " + reported.error());
        if (Result<void> bounded = within_raster_bounds(*reported); !bounded) {
            return fail("a picture inside the SVG: " + bounded.error());
        }
        // Added only after the size has passed the bounds, and tested after each picture: two of
        // 3000x2000 count as 12,000,000 pixels.
        pixels += reported->width * reported->height;
        if (pixels > kPicturePixelLimit) {
            return fail("the pictures inside the SVG are too large to decode together");
        }
    }
    return {};
}

struct Canvas {
    int width;
    int height;
};

// The picture's proportions, from its own width and height or else its view box, with the
// longer side at `side`: drawn crisp at the size the page shows it.
Canvas canvas_for(RsvgHandle* handle, int side) {
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean has_width, has_height, has_viewbox;
        RsvgLength unused_width, unused_height;
        RsvgRectangle viewbox;
        rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &unused_width, &has_height,
                                             &unused_height, &has_viewbox, &viewbox);
        if (has_viewbox) width = viewbox.width, height = viewbox.height;
    }
    // Written as a negated test so that NaN fails it too. A document without usable proportions
    // gets a square canvas.
    if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        return {side, side};
    }
    // Scales up as well as down, unlike for rasters: with a side of 400, 200x50 becomes 400x100.
    // For 1000x1 the height rounds to 0 and is clamped to 1.
    const double scale = side / std::max(width, height);
    return {std::clamp(int(std::lround(width * scale)), 1, side),
            std::clamp(int(std::lround(height * scale)), 1, side)};
}

cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
    // Cairo hands the PNG over in pieces, in order, so each is appended.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::string> draw_svg_as_png(std::string_view svg, int side) {
    if (Result<void> held = check_embedded_pictures(svg); !held) return fail(held.error());
    GError* error = nullptr;
    // No base file: the document may reach no file and no other address, only what it holds.
    GObjectPtr<RsvgHandle> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) return drawing_failed(error);

    const Canvas canvas = canvas_for(handle.get(), side);
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.width, canvas.height));
    // Cairo returns a surface in an error state rather than null, so its status is asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return fail("SVG cannot be drawn: no memory for its canvas");
    }
    std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
    // The whole canvas, so the document is fitted to the size computed above.
    const RsvgRectangle viewport{0, 0, double(canvas.width), double(canvas.height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        return drawing_failed(error);
    }
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), append_to, &png) != CAIRO_STATUS_SUCCESS) {
        return fail("SVG cannot be drawn: the PNG could not be written");
    }
    return png;
}

}  // namespace quorin::pictures
