// The decoder processes' turns: side by side, in order, and only for a caller still waiting.
#include "pictures/decoder_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pictures/hostile_pictures.hpp"
#include "pictures/refusal.hpp"

namespace quorin::pictures {
namespace {

using namespace std::chrono_literals;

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

TEST(DecoderPool, ADecoderThatCannotStartIsNoRefusalOfThePicture) {
    DecoderPool pool({"/nonexistent/quorin-picture-decoder"});
    Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error(), std::string(kNotNowPrefix) +
                               "the picture decoder could not start: No such file or directory");
}

}  // namespace
}  // namespace quorin::pictures
