#pragma once
// The gdk-pixbuf loaders the decoder uses. gdk-pixbuf loads any loader module the system has
// installed (TGA, TIFF, XPM, ICNS, PNM, ANI, QTIF...), and librsvg hands a picture inside an SVG
// to whichever loader its data address's media type names, or to the one gdk-pixbuf guesses
// from its bytes: so the decoder lets gdk-pixbuf know only the loaders of the raster formats a
// catalogue may use, and no outside bytes ever reach another.
#include "pictures/common/picture_format.hpp"

namespace quorin::pictures {

// The name of the gdk-pixbuf loader of a raster format; nothing for SVG.
const char* pixbuf_loader_name(PictureFormat format);

// Hands gdk-pixbuf a loader list of the system's own, less every loader that is not of a raster
// format a catalogue uses. Called once, before any use of gdk-pixbuf: it reads the list when it
// first loads a picture. Should the system's list not be read, gdk-pixbuf is given an empty one
// and has only the loaders built into it (PNG and JPEG).
void keep_only_catalogue_pixbuf_loaders();

}  // namespace quorin::pictures
