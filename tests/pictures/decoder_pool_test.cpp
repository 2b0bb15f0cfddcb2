// The decoder processes' turns: side by side, in order, and only for a caller still waiting.
#include "pictures/decoder_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "pictures/decoder_protocol.hpp"
#include "pictures/fake_decoder.hpp"
#include "pictures/hostile_pictures.hpp"
#include "pictures/refusal.hpp"

namespace quorin::pictures {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable, which the decoders started meanwhile inherit, for a scope.
struct EnvironmentSet {
    EnvironmentSet(const char* name, const char* value) : name(name) { setenv(name, value, 1); }
    ~EnvironmentSet() { unsetenv(name); }
    const char* name;
};

// Waits until the pool has handed `count` pictures to its decoders.
void await_sent(const DecoderPool& pool, std::uint64_t count) {
    while (pool.counts().pictures_sent < count) std::this_thread::sleep_for(1ms);
}

TEST(DecoderPool, AnEndlessPictureHoldsBackNoPictureBesideIt) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 2, 3000ms});
    std::atomic<bool> endless_done = false;
    std::thread endless([&] {
        EXPECT_FALSE(pool.decode(PictureKind::Icon, fixtures::svg_with_endless_turbulence()));
        endless_done = true;
    });
    await_sent(pool, 1);
    for (int i = 0; i < 5; ++i) {
        Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
        EXPECT_TRUE(png) << png.error();
    }
    EXPECT_FALSE(endless_done);
    endless.join();
}

TEST(DecoderPool, APictureWhoseCallerGaveUpBeforeItsTurnIsNeverDecoded) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1, 2000ms});
    std::thread endless(
        [&] { (void)pool.decode(PictureKind::Icon, fixtures::svg_with_endless_turbulence()); });
    await_sent(pool, 1);
    Result<std::string> gave_up =
        pool.decode(PictureKind::Icon, fixtures::svg_with_endless_turbulence(), 50ms);
    ASSERT_FALSE(gave_up);
    EXPECT_EQ(gave_up.error(),
              std::string(kNotNowPrefix) + "every picture decoder was busy for 50 ms");
    endless.join();
    // The next in line is the ordinary picture, on a decoder started in the killed one's place.
    Result<std::string> next = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
    EXPECT_TRUE(next) << next.error();
    EXPECT_EQ(pool.counts().pictures_sent, 2u);
    EXPECT_EQ(pool.counts().decoders_started, 2u);
}

// 7 MiB of text takes librsvg past the decoder's memory within seconds: the decoder ends there
// (an allocation fails), long before any time limit, its own 10 s alarm included, and the next
// picture is drawn.
TEST(DecoderPool, ADecoderPastItsMemoryEndsAndRefusesOnlyItsPicture) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1, 60s});
    Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::svg_with_text_of(7u << 20));
    ASSERT_FALSE(png);
    EXPECT_TRUE(
        png.error().starts_with(std::string(kRefusedPrefix) + "the decoder ended by signal"))
        << png.error();
    EXPECT_EQ(png.error().find("Alarm clock"), std::string::npos) << png.error();
    EXPECT_TRUE(pool.decode(PictureKind::Icon, fixtures::ordinary_svg()));
}

// The libraries' debugging, which the core's environment may ask for, writes to the decoder's
// standard output (librsvg of an attribute it ignores, fontconfig of every font it matches):
// the answers do not go there.
TEST(DecoderPool, TheLibrariesDebuggingLeavesTheAnswersAsTheyAre) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                            R"(<rect width="64" height="64" fill="no colour"/>)"
                            R"(<text x="8" y="40">Hi</text></svg>)";
    const std::pair<const char*, const char*> debugging[] = {
        {"RSVG_LOG", "1"}, {"FC_DEBUG", "1"}, {"G_MESSAGES_DEBUG", "all"}};
    for (const auto& [name, value] : debugging) {
        SCOPED_TRACE(name);
        const EnvironmentSet set(name, value);
        DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1});
        Result<std::string> png = pool.decode(PictureKind::Icon, svg);
        EXPECT_TRUE(png) << png.error();
    }
}

// Whatever a decoder answers, the core keeps only a PNG of at most the size it asked for.
TEST(DecoderPool, AnAnswerThatIsNoPngOfThePicturesSizeIsRefused) {
    const std::string answers[] = {"no picture at all", fixtures::plain_png(257, 1)};
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.substr(0, 8));
        fixtures::FakeDecoder decoder(frame_header(FrameTag::Png, std::uint32_t(answer.size())) +
                                      answer);
        DecoderPool pool({decoder.path(), 1});
        Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
        ASSERT_FALSE(png) << "kept " << png->size() << " bytes";
        EXPECT_EQ(png.error(), std::string(kRefusedPrefix) +
                                   "the decoder answered with no PNG of an icon's size");
    }
}

TEST(DecoderPool, ADecoderThatCannotStartIsNoRefusalOfThePicture) {
    DecoderPool pool({"/nonexistent/quorin-picture-decoder"});
    Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error(), std::string(kNotNowPrefix) +
                               "the picture decoder could not start: No such file or directory");
}

}  // namespace
}  // namespace quorin::pictures
