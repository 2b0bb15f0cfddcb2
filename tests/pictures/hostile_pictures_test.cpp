// The hostile pictures of a catalogue, through the decoder processes: each ends in the refusal
// of that picture alone, or in a small PNG, and the process that asked (this test program) goes
// on, its decoders drawing the next picture as before.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pictures/common/picture_format.hpp"
#include "pictures/decoder_pool.hpp"
#include "pictures/hostile_pictures.hpp"
#include "pictures/picture_check.hpp"

namespace quorin::pictures {
namespace {

using namespace fixtures;

std::optional<PictureSize> png_size(const std::string& bytes) {
    if (sniff_picture_format(bytes) != PictureFormat::Png) return std::nullopt;
    return raster_size(PictureFormat::Png, bytes);
}

struct HostileCase {
    const char* what;
    std::string bytes;
    std::optional<PictureSize> drawn;  // nothing: refused
    const char* reason = "";           // a part of the refusal's reason
};

// The time limit is twice the program's: a 4096 px PNG decoded under the sanitizers on a busy
// machine takes seconds, and only the endless picture may run into it.
TEST(HostilePictures, EachIsRefusedOrDrawnSmallAndTheNextPictureIsStillDrawn) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 2, std::chrono::milliseconds(10'000)});
    const std::string hidden_jpeg = jpeg_hiding_its_frame(20000);
    const std::string tga = tga_posing_as_an_icon(9000);
    const PictureSize icon{256, 256};
    const HostileCase cases[] = {
        {"an SVG whose convolution kernel crashes librsvg", svg_with_a_large_convolution(),
         std::nullopt, "the decoder ended by signal 6"},
        {"an SVG of endless turbulence", svg_with_endless_turbulence(), std::nullopt,
         "the decoder took longer than 10000 ms"},
        {"a GIF whose header hides a frame of 20000 px", gif_hiding_a_frame(20000), std::nullopt,
         "it cannot be decoded"},
        {"a JPEG whose header hides a frame of 20000 px", hidden_jpeg, std::nullopt,
         "too large to decode: 20000x20000"},
        {"that JPEG inside an SVG", svg_showing(base64_data_address("image/jpeg", hidden_jpeg)),
         std::nullopt, "a picture inside the SVG: too large to decode: 20000x20000"},
        {"a PNG of 4096 px a side, drawn at the icon's size", plain_png(4096, 4096), icon},
        {"an SVG of 7 MiB of text", svg_with_text_of(7u << 20), std::nullopt},
        {"an ordinary SVG whose text says data:", ordinary_svg("Big data: 1, 2"), icon},
        {"an ordinary SVG whose title says data:", ordinary_svg("", "icon metadata: red, round"),
         icon},
        {"an icon file of a 16 px image, then a PNG of 20000 px",
         icon_with_a_small_image_then(20000), std::nullopt, "too large to decode: 20000x20000"},
        // An embedded picture is decoded by the decoder its media type names, or else the one
        // its bytes are guessed to be: a TGA of 9000 px that reads as a 16 px cursor file. The
        // decoder knows no TGA loader at all.
        {"a TGA posing as an icon file, inside an SVG as a TGA",
         svg_showing(base64_data_address("image/x-tga", tga)), std::nullopt,
         "a picture inside the SVG: no decoder for its media type, image/x-tga"},
        {"that TGA inside an SVG as a PNG", svg_showing(base64_data_address("image/png", tga)),
         std::nullopt, "a picture inside the SVG: its media type, image/png, is not that of its"},
        {"that TGA inside an SVG of no media type", svg_showing(base64_data_address("", tga)),
         std::nullopt, "a picture inside the SVG: no decoder takes it"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Result<std::string> png = check_picture_bytes(c.bytes, PictureKind::Icon, pool);
        if (!c.drawn) {
            ASSERT_FALSE(png) << "drawn into " << png.value().size() << " bytes";
            EXPECT_TRUE(png.error().starts_with("图片不可用: ")) << png.error();
            EXPECT_NE(png.error().find(c.reason), std::string::npos) << png.error();
        } else {
            ASSERT_TRUE(png) << png.error();
            EXPECT_EQ(png_size(*png), c.drawn);
        }
        Result<std::string> next = check_picture_bytes(ordinary_svg(), PictureKind::Icon, pool);
        ASSERT_TRUE(next) << next.error();
        EXPECT_EQ(png_size(*next), icon);
    }
}

}  // namespace
}  // namespace quorin::pictures
