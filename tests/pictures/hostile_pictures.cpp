#include "pictures/hostile_pictures.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>  // whole pictures that any decoder reads

#include <stdexcept>

namespace quorin::pictures::fixtures {

namespace {

using namespace std::string_literals;  // "\0..."s keeps its NUL bytes

std::string be16(int v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }
std::string le16(int v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }

std::string saved(int width, int height, const char* type) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x0066ccff);
    gchar* buffer = nullptr;
    gsize length = 0;
    const bool done = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, nullptr);
    g_object_unref(pixbuf);
    if (!done) throw std::runtime_error(std::string("gdk-pixbuf cannot write ") + type);
    std::string bytes(buffer, length);
    g_free(buffer);
    return bytes;
}

// A baseline frame header (SOF0) of three components.
std::string frame_header(int width, int height) {
    return "\xFF\xC0"s + be16(17) + "\x08"s + be16(height) + be16(width) +
           "\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"s;
}

std::string svg(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
           R"(width="64" height="64">)" +
           body + "</svg>";
}

}  // namespace

std::string plain_png(int width, int height) { return saved(width, height, "png"); }
std::string plain_jpeg(int width, int height) { return saved(width, height, "jpeg"); }
std::string plain_picture(const char* type, int width, int height) {
    return saved(width, height, type);
}

std::string red_then_blue_gif() {
    // Each frame: its delay, a colour table of its own (index 0 its colour), one pixel of index 0.
    auto frame = [](const std::string& colour) {
        return "\x21\xF9\x04\x00\x0A\x00\x00\x00"s + "\x2C"s + le16(0) + le16(0) + le16(1) +
               le16(1) + "\x80"s + colour + "\0\0\0"s + "\x02\x02\x44\x01\0"s;
    };
    return "GIF89a"s + le16(1) + le16(1) + "\0\0\0"s + frame("\xFF\0\0"s) + frame("\0\0\xFF"s) +
           "\x3B"s;
}

std::string gif_hiding_a_frame(int side) {
    return "GIF89a"s + le16(16) + le16(16) + "\0\0\0"s +  // no colour table
           "\x21\xF9\x00"s + "\x3B\0\0\0"s + "\0"s +      // the extension, its 4 bytes, its end
           "\x2C"s + le16(0) + le16(0) + le16(side) + le16(side) + "\0"s + "\x02\x02\x44\x01\0"s +
           "\x3B"s;  // a clear code, one pixel, the end of the data
}

std::string jpeg_hiding_its_frame(int side) {
    std::string real = plain_jpeg(16, 16);
    const std::size_t frame = real.find("\xFF\xC0");
    real.replace(frame + 5, 4, be16(side) + be16(side));
    const std::string small = frame_header(16, 16);
    const std::string app1 = "\xFF\xE1"s + be16(2 + int(small.size())) + small;
    return real.substr(0, 2) + "\xFF\x00\x00\x06"s + app1 + real.substr(2);
}

std::string icon_with_a_small_image_then(int side) {
    // A 16 px bitmap of 32 bits a pixel, its colour and then its mask.
    std::string bitmap = le32(40) + le32(16) + le32(32) + le16(1) + le16(32) + le32(0) + le32(0) +
                         le32(0) + le32(0) + le32(0) + le32(0);
    bitmap += std::string(16 * 16 * 4, '\x7F') + std::string(16 * 4, '\0');
    const std::string png = plain_png(1, 1).replace(16, 8, [&] {
        std::string sides;
        for (int i = 0; i < 2; ++i) sides += "\0\0"s + be16(side);
        return sides;
    }());
    const std::uint32_t first = 6 + 2 * 16;
    auto entry = [](int shown, std::size_t length, std::uint32_t offset) {
        return std::string{char(shown), char(shown)} + "\0\0"s + le16(1) + le16(32) +
               le32(std::uint32_t(length)) + le32(offset);
    };
    return "\0\0\1\0"s + le16(2) + entry(16, bitmap.size(), first) +
           entry(0, png.size(), first + std::uint32_t(bitmap.size())) + bitmap + png;
}

std::string tga_posing_as_an_icon(int width) {
    // The TGA's header: no identifier, no colour map, true colour; the colour map's fields,
    // unused, are the directory's count (1) and its entry's sides (16); then the origin, the
    // size, 24 bits a pixel. Its pixels start at 18, where the entry's offset is read.
    const std::string header =
        "\0\0\2\0\1\0"s + "\x10\x10"s + le16(0) + le16(0) + le16(width) + le16(1) + "\x18\0"s;
    // The entry's bitmap at 22: a header of 40 bytes for 16 x 16 (twice 16 with its mask), 32 bits
    // a pixel, then its pixels.
    std::string pixels = le32(22) + le32(40) + le32(16) + le32(32) + le16(1) + le16(32) +
                         std::string(24, '\0') + std::string(16 * 16 * 4 + 16 * 4, '\x7F');
    pixels.resize(std::size_t(width) * 3, '\x40');
    return header + pixels;
}

std::string svg_with_a_large_convolution() {
    std::string kernel;
    for (int i = 0; i < 420; ++i) kernel += i ? " 1" : "1";
    return svg(R"(<filter id="f"><feConvolveMatrix order="21 20" kernelMatrix=")" + kernel +
               R"x("/></filter><rect width="64" height="64" filter="url(#f)"/>)x");
}

std::string svg_with_endless_turbulence() {
    return svg(R"(<filter id="f"><feTurbulence baseFrequency="0.05" numOctaves="20000"/>)"
               R"x(</filter><rect width="64" height="64" filter="url(#f)"/>)x");
}

std::string svg_with_text_of(std::size_t bytes) {
    std::string words;
    words.reserve(bytes + 9);
    while (words.size() < bytes) words += "abcdefgh ";
    return svg("<text x=\"0\" y=\"32\">" + words + "</text>");
}

std::string svg_showing(const std::string& address) {
    return svg(R"(<image width="64" height="64" xlink:href=")" + address + R"("/>)");
}

std::string ordinary_svg(const std::string& text, const std::string& title) {
    return svg((title.empty() ? "" : "<title>" + title + "</title>") +
               R"(<rect width="64" height="64" rx="14" fill="#34c759"/>)" +
               (text.empty() ? "" : R"(<text x="8" y="40" font-size="12">)" + text + "</text>"));
}

std::string base64_data_address(const std::string& type, const std::string& bytes) {
    gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string address = "data:" + type + ";base64," + text;
    g_free(text);
    return address;
}

}  // namespace quorin::pictures::fixtures
