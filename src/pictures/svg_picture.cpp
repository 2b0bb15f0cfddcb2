/*
 * Turns SVG text into PNG bytes on a separate thread, so that the caller can stop waiting while
 * the drawing runs on. draw_svg_as_png starts the thread and waits on a future; the thread takes
 * its turn on one process-wide mutex, then draw loads the document, sizes a canvas, renders and
 * encodes. Caller and thread share a reference-counted record with the outcome and a flag saying
 * that the caller has gone.
 */
#include "pictures/svg_picture.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "util/guarded.hpp"
#include "util/thread_starter.hpp"

namespace quorin::pictures {

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes over `error` and frees it, so the message is copied out first; null is allowed.
Error drawing_failed(GError* error) {
    std::string reason = error ? error->message : "librsvg gave no reason";
    if (error) g_error_free(error);
    return fail("图片不可用: SVG cannot be drawn: " + reason);
}

struct Canvas {
    int width = kSvgPictureSide;
    int height = kSvgPictureSide;
};

// The picture's proportions, from its own width and height or else its view box, with the
// longest side at the PNG's side: drawn crisp at whatever size the page shows it.
Canvas canvas_for(RsvgHandle* handle) {
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean has_width, has_height, has_viewbox;
        RsvgLength unused_width, unused_height;
        RsvgRectangle viewbox;
        rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &unused_width, &has_height,
                                             &unused_height, &has_viewbox, &viewbox);
        if (has_viewbox) width = viewbox.width, height = viewbox.height;
    }
    // The negated test also catches NaN; a zero, negative or infinite side falls back to the
    // square canvas as well.
    if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height)) return {};
    // A picture of 200 by 100 has a scale of 2.56 and a canvas of 512 by 256; one of 10000 by 1
    // would round to a height of 0, which the clamp raises to 1.
    const double scale = kSvgPictureSide / std::max(width, height);
    return {std::clamp(int(std::lround(width * scale)), 1, kSvgPictureSide),
            std::clamp(int(std::lround(height * scale)), 1, kSvgPictureSide)};
}

cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

Result<std::string> draw(const std::string& svg) {
    // Still null after a successful load, as GLib requires before it is passed to the rendering
    // call.
    GError* error = nullptr;
    // No base file: the document may reach no file and no other address, only what it holds.
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) return drawing_failed(error);

    const Canvas canvas = canvas_for(handle.get());
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.width, canvas.height));
    std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, double(canvas.width), double(canvas.height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        return drawing_failed(error);
    }
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), append_to, &png) != CAIRO_STATUS_SUCCESS) {
        return fail("图片不可用: SVG cannot be drawn: the PNG could not be written");
    }
    return png;
}

// Kept to the end of the process: a drawing may still run while the program exits.
std::mutex& drawing_turn() {
    static auto* turn = new std::mutex;
    return *turn;
}

}  // namespace

Result<std::string> draw_svg_as_png(std::string svg, std::chrono::milliseconds time_limit) {
    struct Drawing {
        std::promise<Result<std::string>> outcome;
        std::atomic<bool> abandoned{false};
    };
    // Held by both sides, since the thread may outlive this call; the last to let go frees it.
    auto shared = std::make_shared<Drawing>();
    std::future<Result<std::string>> drawn = shared->outcome.get_future();
    Result<std::thread> drawing = util::system_threads()->start([svg = std::move(svg), shared] {
        std::lock_guard turn(drawing_turn());
        // Set beforehand so that the promise has a failure to deliver when the drawing is skipped
        // or assigns nothing.
        Result<std::string> result = fail("图片不可用: SVG cannot be drawn");
        // A caller that stopped waiting while earlier drawings ran takes nothing from the turn.
        if (!shared->abandoned) util::run_guarded("SVG drawing", [&] { result = draw(svg); });
        shared->outcome.set_value(std::move(result));
    });
    if (!drawing) return fail("图片不可用: SVG cannot be drawn: " + drawing.error());
    // Must come before the returns below: destroying a std::thread that is still joinable ends the
    // program.
    drawing->detach();
    // With a limit of 5000 ms, if two drawings are asked for together and the first takes 8 s,
    // both callers fail at 5 s; at 8 s the second thread gets the mutex, sees the flag and draws
    // nothing.
    if (drawn.wait_for(time_limit) != std::future_status::ready) {
        shared->abandoned = true;
        return fail("图片不可用: SVG took longer than " + std::to_string(time_limit.count()) +
                    " ms to draw");
    }
    return drawn.get();
}

}  // namespace quorin::pictures
