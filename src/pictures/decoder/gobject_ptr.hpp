#pragma once
// A GObject the decoder holds (a pixbuf loader, a pixbuf, an SVG handle), given up when it goes.
#include <glib-object.h>

#include <memory>

namespace quorin::pictures {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace quorin::pictures
