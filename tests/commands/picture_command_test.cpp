#include "commands/picture_command.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "pictures/common/picture_format.hpp"
#include "shell/assets/picture_store.hpp"
#include "support/headless_app.hpp"

namespace quorin::commands {
namespace {

using pictures::PictureSize;
using testing::HeadlessApp;

const bool decoder_named = setenv("QUORIN_PICTURE_DECODER", QUORIN_PICTURE_DECODER_PATH, 0) == 0;

// The size of the PNG the answer's address serves.
std::optional<PictureSize> drawn_size(const std::string& answer_text) {
    const std::string address = nlohmann::json::parse(answer_text).get<std::string>();
    const std::string origin = "app://localhost";
    if (!address.starts_with(origin)) return std::nullopt;
    auto served = shell::picture_store().serve(address.substr(origin.size()));
    if (!served) return std::nullopt;
    const std::string png(served->body.begin(), served->body.end());
    return pictures::raster_size(pictures::PictureFormat::Png, png);
}

// The page names the kind of picture, or none for an icon.
TEST(VetPictureCommand, DrawsThePictureAtTheSizeOfTheKindNamed) {
    const std::string svg =
        "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' "
        "width='1000' height='500'/>";
    const struct {
        const char* what;
        nlohmann::json args;
        std::optional<PictureSize> drawn;  // nothing: refused
        std::string error;
    } cases[] = {
        {"no kind", {{"url", svg}}, PictureSize{256, 128}, ""},
        {"an icon", {{"url", svg}, {"kind", "icon"}}, PictureSize{256, 128}, ""},
        {"a screenshot", {{"url", svg}, {"kind", "screenshot"}}, PictureSize{1600, 800}, ""},
        {"an unknown kind",
         {{"url", svg}, {"kind", "banner"}},
         std::nullopt,
         "图片不可用: no kind of picture is named banner"},
        {"a kind in other letters",
         {{"url", svg}, {"kind", "Icon"}},
         std::nullopt,
         "图片不可用: no kind of picture is named Icon"},
    };
    HeadlessApp app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = app.invoke("vet_picture", c.args);
        if (!c.drawn) {
            EXPECT_FALSE(answer.ok);
            EXPECT_EQ(answer.text, c.error);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.text;
        EXPECT_EQ(drawn_size(answer.text), c.drawn) << answer.text;
    }
}

}  // namespace
}  // namespace quorin::commands
