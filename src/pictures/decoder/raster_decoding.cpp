/*
 * Runs a picture through a gdk-pixbuf loader for one of two ends: drawing it as a PNG, or only
 * learning the size it would decode to. Both callers make their own loader and hand it to `load`,
 * which feeds and closes it. Meanwhile the size-prepared signal writes into the shared `Sizing`,
 * which the callers read once `load` returns. A longest side of 0 marks the size-only run.
 */
#include "pictures/decoder/raster_decoding.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "pictures/common/picture_bounds.hpp"
#include "pictures/decoder/gobject_ptr.hpp"
#include "pictures/decoder/pixbuf_loaders.hpp"

namespace quorin::pictures {

namespace {

// Frees `error`, which may be null, so the caller must not use it afterwards.
std::string take_message(GError* error, const char* otherwise) {
    std::string message = error && error->message ? error->message : otherwise;
    if (error) g_error_free(error);
    return message;
}

// What the loader's size-prepared signal learnt, and what the drawing asks of it.
struct Sizing {
    int side = 0;  // 0: only the size is wanted
    std::optional<PictureSize> reported;
    std::optional<std::string> refusal;
};

// Setting a size of 0 tells the loader's module to stop before it makes any pixel.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* sizing = static_cast<Sizing*>(data);
    if (sizing->reported) return;  // the size the loader settled on first holds
    sizing->reported =
        PictureSize{std::uint64_t(std::max(width, 0)), std::uint64_t(std::max(height, 0))};
    if (Result<void> bounded = within_raster_bounds(*sizing->reported); !bounded) {
        sizing->refusal = bounded.error();
    }
    if (sizing->refusal || sizing->side == 0) {
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    const int longer = std::max(width, height);
    if (longer > sizing->side) {
        // With a side of 400, 4000x1000 becomes 400x100. For 5000x2 the height rounds to 0 and is
        // raised to 1, as a size of 0 would stop the loader.
        const double scale = double(sizing->side) / longer;
        gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(width * scale))),
                                   std::max(1, int(std::lround(height * scale))));
    }
}

// Kept on the heap by `load`: the signal holds the address of `sizing`, which must not move while
// the loader can still emit.
struct Loaded {
    GObjectPtr<GdkPixbufLoader> loader;
    Sizing sizing;
    std::optional<std::string> error;
};

// Feeds the whole picture to the loader and closes it.
std::unique_ptr<Loaded> load(GObjectPtr<GdkPixbufLoader> loader, std::string_view bytes, int side) {
    auto loaded = std::make_unique<Loaded>();
    loaded->loader = std::move(loader);
    loaded->sizing.side = side;
    GError* error = nullptr;
    // Connected before the first byte goes in, since the size may be reported during the write or,
    // for a short picture, only on closing.
    g_signal_connect(loaded->loader.get(), "size-prepared", G_CALLBACK(on_size_prepared),
                     &loaded->sizing);
    const bool written = gdk_pixbuf_loader_write(
        loaded->loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    if (!written) {
        loaded->error = take_message(error, "gdk-pixbuf gave no reason");
        // The error is freed by now, and GLib wants a null one for the closing call.
        error = nullptr;
    }
    // Closed whatever the writing gave: a loader must be closed before it goes.
    if (!gdk_pixbuf_loader_close(loaded->loader.get(), &error) && !loaded->error) {
        loaded->error = take_message(error, "gdk-pixbuf gave no reason");
    } else if (error) {
        // Closing after a failed write may fail too; the first reason is kept and this one freed.
        g_error_free(error);
    }
    return loaded;
}

Result<std::string> encode_png(GdkPixbuf* pixbuf) {
    gchar* buffer = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", &error, nullptr)) {
        return fail("the PNG could not be written: " +
                    take_message(error, "gdk-pixbuf gave no reason"));
    }
    // Built with its length, as a PNG holds zero bytes.
    std::string png(buffer, length);
    g_free(buffer);
    return png;
}

// The name of the loader gdk-pixbuf took; empty before it took one.
std::string loader_in_use(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    // The name is a copy that has to be freed; g_free takes null as well.
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    std::string taken = name ? name : "";
    g_free(name);
    return taken;
}

}  // namespace

Result<PictureSize> embedded_raster_size(PictureFormat format, std::string_view bytes,
                                         const std::optional<std::string>& type) {
    const char* expected = pixbuf_loader_name(format);
    if (!expected) return fail("no raster");
    GError* error = nullptr;
    GObjectPtr<GdkPixbufLoader> loader(
        type ? gdk_pixbuf_loader_new_with_mime_type(type->c_str(), &error)
             : gdk_pixbuf_loader_new());
    if (!loader) {
        // Only the creation by media type can fail, so `type` holds a value here.
        return fail("no decoder for its media type, " + *type + ": " +
                    take_message(error, "gdk-pixbuf gave no reason"));
    }
    // A media type names its loader at once, and no byte reaches another format's loader.
    if (type && loader_in_use(loader.get()) != expected) {
        gdk_pixbuf_loader_close(loader.get(), nullptr);  // a loader is closed before it goes
        return fail("its media type, " + *type + ", is not that of its bytes");
    }
    const std::unique_ptr<Loaded> loaded = load(std::move(loader), bytes, 0);
    // Without a media type the loader is picked from the bytes while they are fed, so its name is
    // asked for after loading.
    const std::string taken = loader_in_use(loaded->loader.get());
    if (taken.empty()) return fail("no decoder takes it: " + loaded->error.value_or("no reason"));
    if (taken != expected) return fail("its decoder takes it for another format than its bytes");
    // An error beside a reported size is passed over, since the size of 0 set by the signal can
    // itself make the loader fail. Holding the size to the bounds is left to the caller.
    if (loaded->sizing.reported) return *loaded->sizing.reported;
    return fail("its decoder gives no size: " + loaded->error.value_or("no reason"));
}

Result<std::string> draw_raster_as_png(PictureFormat format, std::string_view bytes, int side) {
    const char* name = pixbuf_loader_name(format);
    if (!name) return fail("no raster");
    GError* error = nullptr;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(name, &error));
    if (!loader) {
        return fail("it cannot be decoded: no decoder for it: " +
                    take_message(error, "gdk-pixbuf gave no reason"));
    }
    const std::unique_ptr<Loaded> loaded = load(std::move(loader), bytes, side);
    // Asked before the loader's error: stopping at a refused size can cause an error as well, and
    // the refusal tells the real reason.
    if (loaded->sizing.refusal) return fail(*loaded->sizing.refusal);
    if (loaded->error) return fail("it cannot be decoded: " + *loaded->error);
    // An animation's first frame.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loaded->loader.get());
    // The loader owns the pixbuf, so it is not unreferenced here and `loaded` must outlive its
    // use.
    if (!pixbuf || !loaded->sizing.reported)
        return fail("it cannot be decoded: no picture came of it");
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    if (std::max(width, height) <= side) return encode_png(pixbuf);
    // A loader that kept the size it decoded: scaled here.
    const double scale = double(side) / std::max(width, height);
    GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(
        pixbuf, std::max(1, int(std::lround(width * scale))),
        std::max(1, int(std::lround(height * scale))), GDK_INTERP_BILINEAR));
    if (!scaled) return fail("it cannot be decoded: no memory to scale it");
    return encode_png(scaled.get());
}

}  // namespace quorin::pictures
