#include "pictures/picture_check.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>  // a whole PNG for an SVG to hold
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "commands/picture_command.hpp"
#include "pictures/data_address.hpp"
#include "pictures/picture_format.hpp"
#include "pictures/svg_picture.hpp"
#include "shell/assets/picture_store.hpp"
#include "support/test_server.hpp"

namespace quorin::pictures {
namespace {

using namespace std::string_literals;  // "\0..."s keeps its NUL bytes

std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}
std::string le16(std::uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string le24(std::uint32_t v) { return le32(v).substr(0, 3); }

// Headers only: the size check reads no pixel, so none is needed.
std::string png(std::uint32_t width, std::uint32_t height) {
    return "\x89PNG\r\n\x1a\n"s + be32(13) + "IHDR" + be32(width) + be32(height) +
           "\x08\x06\0\0\0"s + be32(0);
}
std::string jpeg_with_frame(char marker, std::uint16_t width, std::uint16_t height) {
    const std::string app0 = "\xFF\xE0"s + "\0\x10"s + "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s;
    return "\xFF\xD8"s + app0 + "\xFF"s + marker + "\0\x11\x08"s + char(height >> 8) +
           char(height & 0xFF) + char(width >> 8) + char(width & 0xFF) + "\x03"s;
}
// A screen with one frame of `frame_width` at the left edge, behind a comment extension.
std::string gif(std::uint16_t width, std::uint16_t height, std::uint16_t frame_width) {
    return "GIF89a"s + le16(width) + le16(height) + "\0\0\0"s + "\x21\xFE\x02hi\0"s + "\x2C"s +
           le16(0) + le16(0) + le16(frame_width) + le16(height) + "\0"s + "\x02\x02\x44\x01\0"s +
           "\x3B";
}
std::string webp(const std::string& chunk, const std::string& body) {
    return "RIFF"s + le32(4 + 8 + body.size()) + "WEBP" + chunk + le32(body.size()) + body;
}
std::string bmp(std::int32_t width, std::int32_t height) {
    return "BM"s + le32(0) + le32(0) + le32(54) + le32(40) + le32(width) +
           le32(static_cast<std::uint32_t>(height)) + le16(1) + le16(24);
}
// An icon file whose one image is `image`; its directory says 0 x 0 (that is, 256).
std::string ico(const std::string& image) {
    return "\0\0\1\0"s + le16(1) + "\0\0\0\0"s + le16(1) + le16(32) + le32(image.size()) +
           le32(22) + image;
}
std::string nested_use(int fan, int depth) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                      R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">)"
                      R"(<defs><rect id="l0" width="1" height="1"/>)";
    for (int level = 1; level <= depth; ++level) {
        svg += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < fan; ++i)
            svg += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href=\"#l" + std::to_string(depth) + "\"/></svg>";
}

std::string base64(const std::string& bytes) {
    gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string result(text);
    g_free(text);
    return result;
}
std::string base64_address(const std::string& bytes) {
    return "data:image/png;base64," + base64(bytes);
}
// A whole PNG of 64 x 64 px, which librsvg decodes.
const std::string png64 = [] {
    gchar* text = nullptr;
    gsize length = 0;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 64, 64);
    gdk_pixbuf_fill(pixbuf, 0x0066ccff);
    gdk_pixbuf_save_to_buffer(pixbuf, &text, &length, "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    std::string bytes(text, length);
    g_free(text);
    return bytes;
}();
// An SVG of one image element for each address.
std::string svg_holding(std::initializer_list<std::string> hrefs) {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)";
    for (const std::string& href : hrefs) {
        svg += R"(<image width="64" height="64" xlink:href=")" + href + R"("/>)";
    }
    return svg + "</svg>";
}

struct FormatCase {
    const char* what;
    std::string bytes;
    std::optional<PictureFormat> format;
    std::optional<PictureSize> size;
};

TEST(PictureFormat, KnownByItsBytesWithTheSizeItsHeaderGives) {
    using F = PictureFormat;
    const FormatCase cases[] = {
        {"a PNG", png(64, 64), F::Png, PictureSize{64, 64}},
        {"a PNG cut inside its header", png(64, 64).substr(0, 20), F::Png, std::nullopt},
        {"a PNG whose first chunk is no header", png(64, 64).replace(12, 4, "IDAT"), F::Png,
         std::nullopt},
        {"a baseline JPEG after its JFIF segment", jpeg_with_frame('\xC0', 640, 480), F::Jpeg,
         PictureSize{640, 480}},
        {"a progressive JPEG", jpeg_with_frame('\xC2', 23000, 23000), F::Jpeg,
         PictureSize{23000, 23000}},
        {"a JPEG whose height comes after its data", jpeg_with_frame('\xC0', 640, 0), F::Jpeg,
         std::nullopt},
        {"a JPEG whose data starts before any frame", "\xFF\xD8\xFF\xDA\0\x02"s, F::Jpeg,
         std::nullopt},
        {"a GIF", gif(32, 16, 32), F::Gif, PictureSize{32, 16}},
        {"a GIF whose frame reaches past its screen", gif(1, 1, 60000), F::Gif,
         PictureSize{60000, 1}},
        {"a lossless WebP", webp("VP8L", "\x2F"s + le32((99u << 14) | 199u)), F::WebP,
         PictureSize{200, 100}},
        {"an extended WebP canvas", webp("VP8X", "\0\0\0\0"s + le24(16383) + le24(9)), F::WebP,
         PictureSize{16384, 10}},
        {"a lossy WebP", webp("VP8 ", "\0\0\0\x9D\x01\x2A"s + le16(640) + le16(480)), F::WebP,
         PictureSize{640, 480}},
        {"a RIFF that is no WebP", "RIFF\0\0\0\0WAVE"s, std::nullopt, std::nullopt},
        {"a bitmap drawn top down", bmp(300, -200), F::Bmp, PictureSize{300, 200}},
        {"a bitmap of the old header",
         "BM"s + le32(0) + le32(0) + le32(26) + le32(12) + le16(40) + le16(30), F::Bmp,
         PictureSize{40, 30}},
        {"an icon holding a huge PNG", ico(png(20000, 20000)), F::Ico, PictureSize{20000, 20000}},
        {"an icon holding a bitmap with its mask", ico(le32(40) + le32(48) + le32(96)), F::Ico,
         PictureSize{48, 48}},
        {"an icon whose image lies past its end", ico("").substr(0, 22), F::Ico, std::nullopt},
        {"an SVG document", "<?xml version=\"1.0\"?>\n<svg/>", F::Svg, std::nullopt},
        {"an SVG after a byte-order mark and blanks", "\xEF\xBB\xBF \n<svg></svg>", F::Svg,
         std::nullopt},
        {"an HTML page", "<!doctype html><p>hi</p>", std::nullopt, std::nullopt},
        {"text", "hello <svg", std::nullopt, std::nullopt},
        {"nothing", "", std::nullopt, std::nullopt},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PictureFormat> format = sniff_picture_format(c.bytes);
        EXPECT_EQ(format, c.format);
        if (format) {
            EXPECT_EQ(raster_size(*format, c.bytes), c.size);
        }
    }
}

struct CheckCase {
    const char* what;
    std::string bytes;
    const char* mime_type;             // nullptr: refused
    std::optional<PictureSize> drawn;  // for an SVG: the PNG's size
};

TEST(CheckPicture, PassesWhatTheWebViewDecodesSmallAndDrawsEverySvg) {
    const CheckCase cases[] = {
        {"an icon of 64 px", png(64, 64), "image/png", std::nullopt},
        {"a 4K screenshot", jpeg_with_frame('\xC0', 3840, 2160), "image/jpeg", std::nullopt},
        {"a side at the bound", png(8192, 2048), "image/png", std::nullopt},
        {"the pixels at the bound", png(4096, 4096), "image/png", std::nullopt},
        {"a one-bit PNG of 23000 px a side", png(23000, 23000), nullptr, std::nullopt},
        {"a side past the bound", png(8193, 1), nullptr, std::nullopt},
        {"the pixels past the bound", png(4096, 4097), nullptr, std::nullopt},
        {"an empty picture", png(0, 64), nullptr, std::nullopt},
        {"a GIF whose frame is huge", gif(1, 1, 60000), nullptr, std::nullopt},
        {"an icon holding a huge PNG", ico(png(20000, 20000)), nullptr, std::nullopt},
        {"a header that gives no size", jpeg_with_frame('\xC0', 640, 0), nullptr, std::nullopt},
        {"more bytes than the bound", png(64, 64) + std::string(kPictureByteLimit, '\0'), nullptr,
         std::nullopt},
        {"bytes of no picture", "GIF", nullptr, std::nullopt},
        {"a small SVG in its own proportions",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48"><rect width="9" height="9"/></svg>)",
         "image/png", PictureSize{512, 384}},
        {"an SVG larger than the side",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="10000"/>)", "image/png",
         PictureSize{512, 256}},
        {"an SVG of a view box only",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 1"/>)", "image/png",
         PictureSize{512, 128}},
        {"an SVG that gives no size", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", "image/png",
         PictureSize{512, 512}},
        {"nested use elements, fan 10, depth 6", nested_use(10, 6), nullptr, std::nullopt},
        {"a document that is no SVG", "<svg", nullptr, std::nullopt},
        {"an SVG holding a small PNG", svg_holding({base64_address(png64)}), "image/png",
         PictureSize{512, 512}},
        {"an SVG holding a huge PNG", svg_holding({base64_address(png(23000, 23000))}), nullptr,
         std::nullopt},
        {"an SVG holding a huge PNG behind character references",
         svg_holding({"&#100;ata:image/png;base64," + base64(png(23000, 23000))}), nullptr,
         std::nullopt},
        {"an SVG holding a huge PNG in a style's url()",
         R"(<svg xmlns="http://www.w3.org/2000/svg"><rect style="fill:url(DATA:image/png;base64,)" +
             base64(png(23000, 23000)) + R"x()"/></svg>)x",
         nullptr, std::nullopt},
        {"an SVG holding pictures too large together",
         svg_holding({base64_address(png(4096, 4096)), base64_address(png(1, 1))}), nullptr,
         std::nullopt},
        {"an SVG holding an SVG", svg_holding({"data:image/svg+xml,%3Csvg/%3E"}), nullptr,
         std::nullopt},
        {"an SVG that declares an entity",
         R"(<!DOCTYPE svg [<!ENTITY d "data:">]><svg xmlns="http://www.w3.org/2000/svg"/>)",
         nullptr, std::nullopt},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        Result<CheckedPicture> checked = check_picture_bytes(c.bytes);
        if (!c.mime_type) {
            ASSERT_FALSE(checked);
            EXPECT_TRUE(checked.error().starts_with("图片不可用: ")) << checked.error();
            continue;
        }
        ASSERT_TRUE(checked) << checked.error();
        EXPECT_EQ(checked->mime_type, c.mime_type);
        if (!c.drawn) {
            EXPECT_EQ(checked->bytes, c.bytes);
            continue;
        }
        ASSERT_EQ(sniff_picture_format(checked->bytes), PictureFormat::Png);
        EXPECT_EQ(raster_size(PictureFormat::Png, checked->bytes), c.drawn);
    }
}

TEST(DrawSvg, ADrawingPastItsTimeLimitFailsItsCaller) {
    Result<std::string> drawn = draw_svg_as_png(nested_use(10, 5), std::chrono::milliseconds(1));
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error(), "图片不可用: SVG took longer than 1 ms to draw");
}

TEST(DataAddress, DecodedAsABrowserReadsIt) {
    const struct {
        const char* address;
        std::optional<std::string> bytes;
    } cases[] = {
        {"data:image/png;base64,iVBORw0K", "\x89PNG\r\n"s},
        {"DATA:image/png;BASE64,iVBO Rw0K\n", "\x89PNG\r\n"s},
        {"data:image/png;base64,iVBORw0K%3D%3D", "\x89PNG\r\n"s},
        {"data:image/svg+xml,%3Csvg%2F%3E", "<svg/>"},
        {"data:image/svg+xml;charset=utf-8,<svg>%zz%4</svg>", "<svg>%zz%4</svg>"},
        {"data:,%00%FF", "\0\xFF"s},
        {"data:image/png;base64", std::nullopt},
        {"http://example.invalid/a.png", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(data_address_bytes(c.address), c.bytes);
    }
}

// The whole way: fetched from the loopback server, checked, kept, and served from our origin.
TEST(VetPicture, KeepsWhatPassesUnderOurOriginAndRefusesTheRest) {
    test::TestServer server;
    server.route("/icon.png", test::Route::text(png(64, 64), "text/plain"));
    server.route("/huge.png", test::Route::text(png(23000, 23000), "image/png"));
    server.route("/big.png", test::Route::filled(kPictureByteLimit + 1, '\x89'));
    server.route("/missing.png", test::Route::status_only(404));

    Result<std::string> kept = vet_picture(server.url("/icon.png"), commands::fetch_picture_bytes);
    ASSERT_TRUE(kept) << kept.error();
    const std::string prefix = "app://localhost/pictures/";
    ASSERT_TRUE(kept->starts_with(prefix)) << *kept;
    auto served = shell::picture_store().serve(kept->substr(std::string("app://localhost").size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->mime_type, "image/png");  // by its bytes, whatever the server said
    EXPECT_EQ(std::string(served->body.begin(), served->body.end()), png(64, 64));

    // Asked again, it is found without another request.
    EXPECT_EQ(vet_picture(server.url("/icon.png"), commands::fetch_picture_bytes).value(), *kept);
    EXPECT_EQ(server.log().all().size(), 1u);

    const struct {
        std::string address;
        std::string error;
    } refusals[] = {
        {server.url("/huge.png"), "图片不可用: too large to decode: 23000x23000"},
        {server.url("/big.png"),
         "读取响应失败: response body larger than 8 MiB for url (" + server.url("/big.png") + ")"},
        {server.url("/missing.png"), "HTTP错误: 404 Not Found"},
        {"file:///etc/hostname", "请求失败: builder error for url (file:///etc/hostname)"},
        {"data:image/svg+xml,<svg", "图片不可用: SVG cannot be drawn: "},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.address);
        Result<std::string> result = vet_picture(refusal.address, commands::fetch_picture_bytes);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().starts_with(refusal.error)) << result.error();
    }
    EXPECT_FALSE(shell::picture_store().serve("/pictures/" + std::string(64, '0')));
}

TEST(PictureStore, ThePictureServedLeastLatelyGoesFirstPastTheBound) {
    shell::PictureStore store(10);
    const std::string a = store.keep("a", "image/png", "aaaa");
    const std::string b = store.keep("b", "image/png", "bbbb");
    const auto path = [](const std::string& address) {
        return address.substr(std::string("app://localhost").size());
    };
    ASSERT_TRUE(store.serve(path(a)));  // a is now the later one
    store.keep("c", "image/png", "cccc");
    EXPECT_TRUE(store.serve(path(a)));
    EXPECT_FALSE(store.serve(path(b)));
    EXPECT_EQ(store.address_of("b"), std::nullopt);
    EXPECT_EQ(store.address_of("a"), a);
    // A picture larger than the whole store is never kept.
    EXPECT_FALSE(store.serve(path(store.keep("d", "image/png", std::string(11, 'd')))));
    EXPECT_TRUE(store.serve(path(a)));
}

}  // namespace
}  // namespace quorin::pictures
