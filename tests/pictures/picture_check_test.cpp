/*
 * Follows a picture from its raw bytes or its address to a PNG served under the program's own
 * origin, one stage at a time. Small builders put headers and documents together, and tables of
 * cases feed them to the format sniffer and the size reader, then to the check, which has decoder
 * processes draw them. Further tests read data addresses, run fetching, checking and keeping
 * together against a loopback server, and try the store's bound on a store of its own. The vetting
 * tests share the process-wide picture store and take their decoder from the environment, which is
 * set before the first test runs.
 */
#include "pictures/picture_check.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>  // reads a drawn PNG's pixels
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "commands/picture_command.hpp"
#include "pictures/common/data_address.hpp"
#include "pictures/common/picture_format.hpp"
#include "pictures/hostile_pictures.hpp"
#include "shell/assets/picture_store.hpp"
#include "support/test_server.hpp"

namespace quorin::pictures {
namespace {

using namespace std::string_literals;  // "\0..."s keeps its NUL bytes
using fixtures::base64_data_address;
using fixtures::plain_jpeg;
using fixtures::plain_picture;
using fixtures::plain_png;

// The program's decoders (vet_picture's) are the decoder this build made.
const bool decoder_named = setenv("QUORIN_PICTURE_DECODER", QUORIN_PICTURE_DECODER_PATH, 0) == 0;

// Highest byte first, as PNG writes its lengths and sides: 13 becomes 00 00 00 0D.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}
std::string le16(std::uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
// Lowest byte first, as BMP, ICO and RIFF write their fields: 40 becomes 28 00 00 00.
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
// The low three bytes, as the canvas sides of a VP8X chunk are stored: 16383 becomes FF 3F 00.
std::string le24(std::uint32_t v) { return le32(v).substr(0, 3); }

// Headers only: the size check reads no pixel, so none is needed.
std::string png(std::uint32_t width, std::uint32_t height) {
    // After the 8 signature bytes come the chunk's length (13) and its name at offset 12, so the
    // width lies at 16 and the height at 20. The cases that cut the text at 20 or replace the 4
    // bytes at 12 rely on these offsets. The last four bytes stand in the checksum's place, and no
    // pixel data follows.
    return "\x89PNG\r\n\x1a\n"s + be32(13) + "IHDR" + be32(width) + be32(height) +
           "\x08\x06\0\0\0"s + be32(0);
}
std::string jpeg_with_frame(char marker, std::uint16_t width, std::uint16_t height) {
    // The length 0x10 counts its own 2 bytes and the 14 after them: 5 of "JFIF" with its NUL and 9
    // of version, density and thumbnail. A reader that adds it to the length's position lands
    // exactly on the next marker.
    const std::string app0 = "\xFF\xE0"s + "\0\x10"s + "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s;
    // The frame header holds its length (17), 8 bits a sample, then the height before the width.
    // It stops after the count of components (3), leaving out the 9 bytes that describe them,
    // since the size is already given by then.
    return "\xFF\xD8"s + app0 + "\xFF"s + marker + "\0\x11\x08"s + char(height >> 8) +
           char(height & 0xFF) + char(width >> 8) + char(width & 0xFF) + "\x03"s;
}
// A screen with one frame of `frame_width` at the left edge, behind a comment extension.
std::string gif(std::uint16_t width, std::uint16_t height, std::uint16_t frame_width) {
    // The comment extension is a block of 2 bytes, "hi", closed by a block of length 0; a reader
    // has to step over these blocks to reach the frame at 2C. The frame takes the screen's height,
    // so only its width can reach past the screen.
    return "GIF89a"s + le16(width) + le16(height) + "\0\0\0"s + "\x21\xFE\x02hi\0"s + "\x2C"s +
           le16(0) + le16(0) + le16(frame_width) + le16(height) + "\0"s + "\x02\x02\x44\x01\0"s +
           "\x3B";
}
std::string webp(const std::string& chunk, const std::string& body) {
    // The outer length counts what follows it: 4 bytes of "WEBP", 8 of the chunk's name and
    // length, and the body.
    return "RIFF"s + le32(4 + 8 + body.size()) + "WEBP" + chunk + le32(body.size()) + body;
}
std::string bmp(std::int32_t width, std::int32_t height) {
    // The file header takes 14 bytes and the information header 40, hence the pixel offset of 54.
    // The text ends after the bit depth, as the sides come earlier. A negative height, which means
    // rows stored top down, is written in two's complement: -200 becomes 0xFFFFFF38.
    return "BM"s + le32(0) + le32(0) + le32(54) + le32(40) + le32(width) +
           le32(static_cast<std::uint32_t>(height)) + le16(1) + le16(24);
}
// An icon file whose one image is `image`; its directory says 0 x 0 (that is, 256).
std::string ico(const std::string& image) {
    // The directory is 6 bytes and its one entry 16, so the image starts at 22. With an empty
    // image the file ends right there, and the entry points at nothing.
    return "\0\0\1\0"s + le16(1) + "\0\0\0\0"s + le16(1) + le16(32) + le32(image.size()) +
           le32(22) + image;
}
// Builds a short document that is huge to draw: each level's group uses the level below `fan`
// times, so the one use outside the defs draws fan to the power of depth rectangles. A fan of 10
// and a depth of 6 give a million rectangles from 61 use elements.
std::string nested_use(int fan, int depth) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                      R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">)"
                      R"(<defs><rect id="l0" width="1" height="1"/>)";
    // Level 0 is the rectangle itself, so each group can name the level just before it, and no use
    // refers to itself.
    for (int level = 1; level <= depth; ++level) {
        svg += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < fan; ++i)
            svg += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href=\"#l" + std::to_string(depth) + "\"/></svg>";
}

std::string base64(const std::string& bytes) {
    // With an empty media type the address begins "data:;base64,", and what follows that is the
    // bare base64 text, for cases that spell the scheme their own way.
    return base64_data_address("", bytes).substr(std::string("data:;base64,").size());
}
std::string base64_address(const std::string& bytes) {
    // The type is image/png whatever the bytes are, so only PNGs should be passed here.
    return base64_data_address("image/png", bytes);
}
// An SVG of one image element for each address.
std::string svg_holding(std::initializer_list<std::string> hrefs) {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)";
    for (const std::string& href : hrefs) {
        // The address goes in unescaped, so that a character reference or an entity reaches the
        // XML parser as the case wrote it. An address with a double quote in it would end the
        // attribute early.
        svg += R"(<image width="64" height="64" xlink:href=")" + href + R"("/>)";
    }
    return svg + "</svg>";
}

// An SVG of 64 px whose content is `body`, after `prolog`.
std::string svg_with(const std::string& body, const std::string& prolog = "") {
    // The prolog stands before the root element, the place where an xml-stylesheet instruction
    // counts.
    return prolog +
           R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
           R"(width="64" height="64">)" +
           body + "</svg>";
}

struct FormatCase {
    const char* what;
    std::string bytes;
    std::optional<PictureFormat> format;
    // Nothing here means that the header gives no size, as with a cut PNG, or that the format has
    // none to read, as with SVG. It is compared only when a format is found.
    std::optional<PictureSize> size;
};

// Expects what the headers say, which need not be what a decoder would draw; none of these
// pictures is decoded.
TEST(PictureFormat, KnownByItsBytesWithTheSizeItsHeaderGives) {
    using F = PictureFormat;
    // Several sizes are stored in a disguised form. VP8L packs each side less one into 14 bits, so
    // 199 and 99 mean 200 x 100; VP8X stores 16383 and 9 for 16384 x 10. A bitmap inside an icon
    // counts its mask in its height, so 96 means 48. The GIF with a frame of 60000 px on a 1 px
    // screen takes the wider of the two. An icon of several images gives its largest, not its
    // first.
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
        {"a JPEG hiding its huge frame behind a stray byte", fixtures::jpeg_hiding_its_frame(20000),
         F::Jpeg, PictureSize{16, 16}},
        {"a GIF", gif(32, 16, 32), F::Gif, PictureSize{32, 16}},
        {"a GIF whose frame reaches past its screen", gif(1, 1, 60000), F::Gif,
         PictureSize{60000, 1}},
        // The header tricks hold: these two are refused only by the decoder's own size check.
        {"a GIF hiding a huge frame behind an empty extension", fixtures::gif_hiding_a_frame(20000),
         F::Gif, PictureSize{16, 16}},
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
        {"an icon naming a small bitmap, then a huge PNG",
         fixtures::icon_with_a_small_image_then(20000), F::Ico, PictureSize{20000, 20000}},
        {"an SVG document", "<?xml version=\"1.0\"?>\n<svg/>", F::Svg, std::nullopt},
        {"an SVG after a byte-order mark and blanks", "\xEF\xBB\xBF \n<svg></svg>", F::Svg,
         std::nullopt},
        {"an HTML page", "<!doctype html><p>hi</p>", std::nullopt, std::nullopt},
        {"text", "hello <svg", std::nullopt, std::nullopt},
        {"nothing", "", std::nullopt, std::nullopt},
    };
    // The trace adds the case's description to a failure, as all cases share the same assertions.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PictureFormat> format = sniff_picture_format(c.bytes);
        EXPECT_EQ(format, c.format);
        // Without a format there is no header layout to read a size by, so those cases end here.
        if (format) {
            EXPECT_EQ(raster_size(*format, c.bytes), c.size);
        }
    }
}

// A picture, the use it is meant for and the size of the PNG it should become; the same bytes may
// come out in two sizes for two kinds.
struct CheckCase {
    const char* what;
    std::string bytes;
    PictureKind kind;
    std::optional<PictureSize> drawn;  // nothing: refused
};

// Runs whole pictures through the decoder processes, so it covers the bounds on size, the scaling
// for each kind and what an SVG may hold.
TEST(CheckPicture, DrawsEveryPictureAtItsKindsSizeAndRefusesWhatDecodesTooLarge) {
    const auto icon = PictureKind::Icon;
    const auto shot = PictureKind::Screenshot;
    // Encoded once, as two cases draw the same picture as a screenshot and as an icon.
    const std::string jpeg4k = plain_jpeg(3840, 2160);
    // Icons fit a side of 256 in their own proportions, rounded: 300 x 30 gives 256 x 25.6, so 26.
    // A smaller raster picture keeps its size, while an SVG is scaled up: 64 x 48 becomes 256 x
    // 192. The bounds are tried from both sides: 8192 x 2048 has 16777216 pixels and passes, 4096
    // x 4097 has 4096 more and is refused, and 8193 x 1 is refused for its side alone. In the SVG
    // of three pictures each one is within the bound, and only their sum is too large.
    const CheckCase cases[] = {
        {"an icon of 64 px keeps its size", plain_png(64, 64), icon, PictureSize{64, 64}},
        {"a bitmap", plain_picture("bmp", 300, 30), icon, PictureSize{256, 26}},
        {"an icon file", plain_picture("ico", 32, 32), icon, PictureSize{32, 32}},
        {"a WebP", plain_picture("webp", 640, 480), icon, PictureSize{256, 192}},
        {"an animated GIF", fixtures::red_then_blue_gif(), icon, PictureSize{1, 1}},
        {"a 4K screenshot", jpeg4k, shot, PictureSize{1600, 900}},
        {"the same as an icon", jpeg4k, icon, PictureSize{256, 144}},
        {"a header of 23000 px a side", png(23000, 23000), icon, std::nullopt},
        {"a side at the bound", plain_png(8192, 2048), icon, PictureSize{256, 64}},
        {"a side past the bound", png(8193, 1), icon, std::nullopt},
        {"the pixels past the bound", png(4096, 4097), icon, std::nullopt},
        {"an empty picture", png(0, 64), icon, std::nullopt},
        {"a header that decodes no picture", png(64, 64), icon, std::nullopt},
        {"a GIF whose frame is huge", gif(1, 1, 60000), icon, std::nullopt},
        {"an icon holding a huge PNG", ico(png(20000, 20000)), icon, std::nullopt},
        {"a header that gives no size", jpeg_with_frame('\xC0', 640, 0), icon, std::nullopt},
        {"more bytes than the bound", png(64, 64) + std::string(kPictureByteLimit, '\0'), icon,
         std::nullopt},
        {"bytes of no picture", "GIF", icon, std::nullopt},
        {"a small SVG in its own proportions",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48"><rect width="9" height="9"/></svg>)",
         icon, PictureSize{256, 192}},
        {"an SVG larger than the side",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="10000"/>)", icon,
         PictureSize{256, 128}},
        {"an SVG screenshot",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720"/>)", shot,
         PictureSize{1600, 900}},
        {"an SVG of a view box only",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 1"/>)", icon,
         PictureSize{256, 64}},
        {"an SVG that gives no size", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", icon,
         PictureSize{256, 256}},
        {"nested use elements, fan 10, depth 6", nested_use(10, 6), icon, std::nullopt},
        {"a document that is no SVG", "<svg", icon, std::nullopt},
        {"an SVG holding a small PNG", svg_holding({base64_address(plain_png(64, 64))}), icon,
         PictureSize{256, 256}},
        {"an SVG holding a huge PNG", svg_holding({base64_address(png(23000, 23000))}), icon,
         std::nullopt},
        {"an SVG holding a small PNG of no media type",
         svg_holding({base64_data_address("", plain_png(64, 64))}), icon, PictureSize{256, 256}},
        {"an SVG holding an icon file by another of its media types",
         svg_holding({base64_data_address("image/x-icon", plain_picture("ico", 32, 32))}), icon,
         PictureSize{256, 256}},
        {"an SVG holding a huge PNG behind a tab in its scheme",
         svg_holding({"da&#9;ta:image/png;base64," + base64(png(23000, 23000))}), icon,
         std::nullopt},
        {"an SVG holding a huge PNG behind character references",
         svg_holding({"&#100;ata:image/png;base64," + base64(png(23000, 23000))}), icon,
         std::nullopt},
        {"an SVG holding a huge PNG in an entity of its own",
         R"(<!DOCTYPE svg [<!ENTITY big "data:image/png;base64,)" + base64(png(23000, 23000)) +
             R"(">]>)" + svg_holding({"&big;"}),
         icon, std::nullopt},
        {"an SVG of entities naming its namespaces, as drawing programs write",
         R"(<!DOCTYPE svg [<!ENTITY ns_svg "http://www.w3.org/2000/svg">]>)"
         R"(<svg xmlns="&ns_svg;" width="64" height="64"><rect width="9" height="9"/></svg>)",
         icon, PictureSize{256, 256}},
        {"an SVG loading a document by a style's url()",
         R"(<svg xmlns="http://www.w3.org/2000/svg"><rect style="fill:url(DATA:image/svg+xml,)"
         R"x(%3Csvg/%3E#p)"/></svg>)x",
         icon, std::nullopt},
        {"an SVG holding pictures too large together",
         svg_holding({base64_address(plain_png(4096, 4096)), base64_address(plain_png(1, 1)),
                      base64_address(plain_png(4096, 4096))}),
         icon, std::nullopt},
        {"an SVG holding an SVG", svg_holding({"data:image/svg+xml,%3Csvg/%3E"}), icon,
         std::nullopt},
        {"an SVG filtering with a small PNG",
         svg_with(R"(<filter id="f"><feImage xlink:href=")" + base64_address(plain_png(64, 64)) +
                  R"x("/></filter><rect width="64" height="64" filter="url(#f)"/>)x"),
         icon, PictureSize{256, 256}},
        {"an SVG filtering with a huge PNG",
         svg_with(R"(<filter id="f"><feImage xlink:href=")" + base64_address(png(23000, 23000)) +
                  R"x("/></filter><rect width="64" height="64" filter="url(#f)"/>)x"),
         icon, std::nullopt},
    };
    // One pool draws all the cases, so a refused picture that left its decoder in a bad state
    // would show up in a later case. Only the path is given; the pool's other settings keep their
    // defaults.
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH});
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        Result<std::string> checked = check_picture_bytes(c.bytes, c.kind, pool);
        // The reasons differ from case to case, so only the prefix shared by refusals is compared.
        // The loop then moves on, as a refusal has no PNG to look at.
        if (!c.drawn) {
            ASSERT_FALSE(checked);
            EXPECT_TRUE(checked.error().starts_with("图片不可用: ")) << checked.error();
            continue;
        }
        ASSERT_TRUE(checked) << checked.error();
        // The result has to be a PNG whatever format went in, and this is settled before its
        // header is read as one.
        ASSERT_EQ(sniff_picture_format(*checked), PictureFormat::Png);
        EXPECT_EQ(raster_size(PictureFormat::Png, *checked), c.drawn);
    }
}

// librsvg loads a style sheet, a paint or an element of another document from a data address
// however the address is written: CSS's comments and escapes, XML's character references and a
// tab inside the scheme, which the address parser drops, hide nothing.
TEST(CheckPicture, AnSvgThatLoadsAnotherDocumentIsRefusedHoweverItsAddressIsWritten) {
    // Kept apart from "data:" so that each case can spell the scheme in its own way. The angle
    // brackets are percent-encoded, as a bare one could not stand in an XML attribute, and #p
    // names an element in the other document.
    const std::string document = "image/svg+xml,%3Csvg/%3E#p";  // after the scheme
    const std::string sheet = "text/css,rect{fill:red}";
    const std::string rect = R"(<rect width="64" height="64"/>)";
    const struct {
        const char* what;
        std::string svg;
        bool refused;
    } cases[] = {
        {"a style element's url()",
         svg_with("<style>rect{fill:url(data:" + document + ")}</style>"), true},
        {"a style sheet's @import", svg_with("<style>@import \"data:" + sheet + "\";</style>"),
         true},
        {"an @import after a comment",
         svg_with("<style>@import/**/\"data:" + sheet + "\";</style>"), true},
        {"an escaped @import", svg_with(R"(<style>@\69mport "data:)" + sheet + "\";</style>"),
         true},
        {"an @import of an escaped scheme",
         svg_with(R"(<style>@import "d\61ta:)" + sheet + "\";</style>"), true},
        {"a style's url() of an escaped scheme",
         svg_with(R"(<rect style="fill:url(d\61ta:)" + document + ")\"/>"), true},
        {"a style's escaped url()",
         svg_with(R"(<rect style='fill:\75rl("data:)" + document + "\")'/>"), true},
        {"a presentation attribute's url() with an escaped tab in its scheme",
         svg_with(R"(<rect fill='url("da\9ta:)" + document + "\")'/>"), true},
        {"a url() between strings that hold a comment's marks",
         svg_with("<style>text{font-family:\"/*\"} rect{fill:url(data:" + document +
                  ")} text{font-family:\"*/\"}</style>" + rect),
         true},
        {"an xml-stylesheet instruction",
         svg_with(rect, "<?xml-stylesheet type=\"text/css\" href=\"data:" + sheet + "\"?>"), true},
        {"an xml-stylesheet instruction whose scheme has a character reference",
         svg_with(rect, "<?xml-stylesheet type=\"text/css\" href=\"data&#58;" + sheet + "\"?>"),
         true},
        {"a use of another document's element",
         svg_with("<use xlink:href=\"data:" + document + "\"/>"), true},
        {"a comment that names a url()",
         svg_with("<style>/* rect{fill:url(data:" + document + ")} */ rect{fill:#34c759}</style>" +
                  rect),
         false},
        {"an xml-stylesheet instruction of a file",
         svg_with(rect, R"(<?xml-stylesheet href="a.css"?>)"), false},
    };
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Result<std::string> checked = check_picture_bytes(c.svg, PictureKind::Icon, pool);
        if (c.refused) {
            ASSERT_FALSE(checked) << "drawn";
            // The whole message is compared, so a document refused for another reason, such as
            // broken XML, does not pass for one caught by this rule.
            EXPECT_EQ(checked.error(), "图片不可用: an SVG that loads another document");
        } else {
            EXPECT_TRUE(checked) << checked.error();
        }
    }
}

// The GIF's frames are red and then blue, so the colour of the one pixel drawn tells which frame
// was used.
TEST(CheckPicture, AnAnimationShowsItsFirstFrame) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH});
    Result<std::string> png =
        check_picture_bytes(fixtures::red_then_blue_gif(), PictureKind::Icon, pool);
    ASSERT_TRUE(png) << png.error();
    // The loader decodes from memory. It has to be closed before its picture is taken, since
    // closing tells it that no more bytes will come.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()),
                                        png->size(), nullptr));
    ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
    // The pixbuf belongs to the loader, so the pixel is read before the loader is released.
    const guchar* pixel = gdk_pixbuf_get_pixels(gdk_pixbuf_loader_get_pixbuf(loader));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{pixel[0], pixel[1], pixel[2]}), (std::array<guchar, 3>{0xFF, 0, 0}));
    g_object_unref(loader);
}

TEST(DataAddress, DecodedAsABrowserReadsIt) {
    // The base64 text iVBORw0K stands for six bytes, 89 50 4E 47 0D 0A, and must still do so with
    // blanks inside it or with percent-encoded padding after it. A percent sign without two hex
    // digits stays as it is, as in %zz and %4. An address without a comma has no data part and
    // gives nothing, which differs from giving empty bytes.
    const struct {
        const char* address;
        // A std::string with its length, since %00 decodes to a NUL that would end a C string.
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

// The media type names the decoder librsvg asks for a picture inside an SVG; one that is none
// leaves the decoder to be guessed from the bytes.
TEST(DataAddress, MediaTypeReadAsABrowserReadsIt) {
    // The type comes back in lower case without the blanks around it. It is none when it is empty,
    // lacks the slash ("png"), has a blank inside ("image/ png") or when the address has no comma.
    const struct {
        const char* address;
        std::optional<std::string> type;
    } cases[] = {
        {"data:image/png;base64,iVBO", "image/png"},
        {"DATA: Image/PNG ; Base64,iVBO", "image/png"},
        {"data:image/svg+xml;charset=utf-8,<svg/>", "image/svg+xml"},
        {"data:;base64,iVBO", std::nullopt},
        {"data:,x", std::nullopt},
        {"data:png;base64,iVBO", std::nullopt},
        {"data:image/ png,x", std::nullopt},
        {"data:image/png", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(data_address_media_type(c.address), c.type);
    }
}

// The whole way: fetched from the loopback server, checked, kept, and served from our origin.
TEST(VetPicture, KeepsWhatPassesUnderOurOriginAndRefusesTheRest) {
    test::TestServer server;
    // Bytes after the PNG's end, which no decoder reads: the window is never given what came.
    const std::string sent = plain_png(64, 64) + "trailing bytes";
    // Served as text/plain on purpose: the bytes, not the server's header, must decide whether
    // this is a picture.
    server.route("/icon.png", test::Route::text(sent, "text/plain"));
    server.route("/huge.png", test::Route::text(png(23000, 23000), "image/png"));
    // One byte more than the limit, so the fetch itself has to stop it; the bytes never get as far
    // as being sniffed.
    server.route("/big.png", test::Route::filled(kPictureByteLimit + 1, '\x89'));
    server.route("/missing.png", test::Route::status_only(404));

    // The fetching function is passed in, which here is the program's own, so its real error
    // messages are tested as well.
    Result<std::string> kept =
        vet_picture(server.url("/icon.png"), PictureKind::Icon, commands::fetch_picture_bytes);
    ASSERT_TRUE(kept) << kept.error();
    const std::string prefix = "app://localhost/pictures/";
    ASSERT_TRUE(kept->starts_with(prefix)) << *kept;
    // The store is asked by path, so the scheme and host are cut off and "/pictures/" with the
    // name remains.
    auto served = shell::picture_store().serve(kept->substr(std::string("app://localhost").size()));
    ASSERT_TRUE(served);
    // The PNG the decoder drew, whatever the server said it was.
    EXPECT_EQ(served->mime_type, "image/png");
    // The drawn PNG is a new file: it keeps the size of 64 px, as a small icon is not enlarged,
    // but has nothing of the bytes that trailed the original.
    const std::string drawn(served->body.begin(), served->body.end());
    EXPECT_EQ(raster_size(PictureFormat::Png, drawn), (PictureSize{64, 64}));
    EXPECT_EQ(drawn.find("trailing bytes"), std::string::npos);

    // Asked again, it is found without another request; as a screenshot it is drawn apart.
    EXPECT_EQ(vet_picture(server.url("/icon.png"), PictureKind::Icon, commands::fetch_picture_bytes)
                  .value(),
              *kept);
    // Counts the requests after two askings for the same icon; a second entry would mean that the
    // kept picture was not found.
    EXPECT_EQ(server.log().all().size(), 1u);
    Result<std::string> shot = vet_picture(server.url("/icon.png"), PictureKind::Screenshot,
                                           commands::fetch_picture_bytes);
    ASSERT_TRUE(shot) << shot.error();
    // The kind is part of what a kept picture is known by. If it were not, a screenshot could be
    // given the small drawing made for an icon.
    EXPECT_NE(*shot, *kept);

    // One refusal for each stage: the decoded size, the length of the response, the HTTP status,
    // the address's scheme and the XML of a data address, which needs no server.
    const struct {
        std::string address;
        std::string error;
    } refusals[] = {
        {server.url("/huge.png"), "图片不可用: too large to decode: 23000x23000"},
        {server.url("/big.png"),
         "读取响应失败: response body larger than 8 MiB for url (" + server.url("/big.png") + ")"},
        {server.url("/missing.png"), "HTTP错误: 404 Not Found"},
        {"file:///etc/hostname", "请求失败: builder error for url (file:///etc/hostname)"},
        {"data:image/svg+xml,<svg", "图片不可用: an SVG that is no well-formed XML: "},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.address);
        Result<std::string> result =
            vet_picture(refusal.address, PictureKind::Icon, commands::fetch_picture_bytes);
        ASSERT_FALSE(result);
        // Only the start is compared, because the XML message goes on with the parser's own words.
        EXPECT_TRUE(result.error().starts_with(refusal.error)) << result.error();
    }
    // A path of the right form whose name was not given out serves nothing.
    EXPECT_FALSE(shell::picture_store().serve("/pictures/" + std::string(64, '0')));
}

TEST(VetPicture, ARefusalIsOneLineOfTheLogNamingTheAddressCutShort) {
    // The part up to and including the line break is 24 characters long. The log shows 120
    // characters of an address, so 96 of the 200 x's remain before the dots, and the break is
    // shown as a blank to keep the entry on one line.
    const std::string address = "data:image/svg+xml,<svg\n" + std::string(200, 'x');
    testing::internal::CaptureStderr();
    Result<std::string> result =
        vet_picture(address, PictureKind::Icon, commands::fetch_picture_bytes);
    // The capture ends before the first assertion, so that a failure's early return does not leave
    // stderr redirected.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result);
    // Comparing the whole of the captured text also proves that nothing else was logged.
    EXPECT_EQ(log, "图片未显示 (data:image/svg+xml,<svg " + std::string(120 - 24, 'x') +
                       "...): " + result.error() + "\n");
}

// Uses a store of its own with a bound of 10 bytes, so the pictures kept by the vetting tests play
// no part.
TEST(PictureStore, ThePictureServedLeastLatelyGoesFirstPastTheBound) {
    // Two pictures of 4 bytes fit into the 10; a third makes 12, so one has to go, which brings it
    // back to 8.
    shell::PictureStore store(10);
    const std::string a = store.keep("a", "image/png", "aaaa");
    const std::string b = store.keep("b", "image/png", "bbbb");
    const auto path = [](const std::string& address) {
        return address.substr(std::string("app://localhost").size());
    };
    // Without this serving, a would be the older of the two and would go in place of b.
    ASSERT_TRUE(store.serve(path(a)));  // a is now the later one
    store.keep("c", "image/png", "cccc");
    EXPECT_TRUE(store.serve(path(a)));
    EXPECT_FALSE(store.serve(path(b)));
    // The address goes along with the bytes; otherwise a later asking would be given an address
    // that serves nothing.
    EXPECT_EQ(store.address_of("b"), std::nullopt);
    EXPECT_EQ(store.address_of("a"), a);
    // A picture larger than the whole store is never kept.
    EXPECT_FALSE(store.serve(path(store.keep("d", "image/png", std::string(11, 'd')))));
    // The 11 bytes of d exceed the bound by themselves, and they must not push out a on the way to
    // being turned down.
    EXPECT_TRUE(store.serve(path(a)));
}

}  // namespace
}  // namespace quorin::pictures
