#pragma once
// Pictures a hostile catalogue may hold, each small as a file, made here rather than stored:
// pictures whose header tells a quick reader one size and the decoder another, SVGs that crash
// librsvg or keep it drawing for minutes, and ordinary pictures a careless check refuses.
#include <string>

namespace quorin::pictures::fixtures {

// A whole PNG of one colour, which any decoder reads: a 4096 px square is about 2 KB.
std::string plain_png(int width, int height);
// A whole JPEG of one colour.
std::string plain_jpeg(int width, int height);
// A whole picture of one colour in a format gdk-pixbuf writes ("bmp", "ico", "webp").
std::string plain_picture(const char* type, int width, int height);

// A GIF of two frames of one pixel each: red, then blue.
std::string red_then_blue_gif();

// A GIF whose screen is 16 px a side, then a graphic control extension whose length byte is 0
// followed by "3B 00 00 00", then a frame of `side` px a side: a reader that takes the 0 for the
// extension's end takes the 3B for the GIF's end, and the size for 16 x 16.
std::string gif_hiding_a_frame(int side);

// A JPEG that opens with "FF 00 00 06" (no marker: a decoder skips it as a stray byte; a reader
// that takes it for a marker with a length lands inside the next segment) and an APP1 segment
// holding a 16 x 16 frame header, then its real frame of `side` px a side.
std::string jpeg_hiding_its_frame(int side);

// An icon file whose directory names a 16 px bitmap first, then a PNG of `side` px a side.
std::string icon_with_a_small_image_then(int side);

// A TGA of `width` x 1 px whose first bytes ("00 00 02 00") are a cursor file's too: its header
// read as a cursor's directory names a 16 px bitmap that lies among the TGA's pixels, so the icon
// decoder reads a small picture, and the TGA decoder a wide one.
std::string tga_posing_as_an_icon(int width);

// An SVG whose feConvolveMatrix has an order of 21 x 20 and its 420 values: librsvg 2.54
// panics on any kernel of more than 400, and the panic aborts the process.
std::string svg_with_a_large_convolution();
// An SVG of turbulence in 20000 octaves over a 64 px rectangle: minutes of drawing.
std::string svg_with_endless_turbulence();
// An SVG of one text element of `bytes` bytes of words.
std::string svg_with_text_of(std::size_t bytes);
// An SVG that shows the picture at `address` in an <image>.
std::string svg_showing(const std::string& address);

// An ordinary SVG icon of 64 px with the words `text` in its <text> and `title` in its <title>.
std::string ordinary_svg(const std::string& text = "", const std::string& title = "");

std::string base64_data_address(const std::string& type, const std::string& bytes);

}  // namespace quorin::pictures::fixtures
