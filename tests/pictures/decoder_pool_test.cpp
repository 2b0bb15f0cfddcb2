// The decoder processes' turns: side by side, in order, and only for a caller still waiting.
#include "pictures/decoder_pool.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "pictures/common/decoder_protocol.hpp"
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

// The processes this test program started and has not reaped: the decoders it holds.
std::set<pid_t> child_processes() {
    std::set<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state parent ...": the name may hold anything, so the fields after it.
        std::istringstream after_name(line.substr(std::min(line.size(), line.rfind(')') + 1)));
        char state = 0;
        pid_t parent = 0;
        if (after_name >> state >> parent && parent == getpid()) children.insert(std::stoi(name));
    }
    return children;
}

// Waits, a few seconds at most, for the process to be in `state` ('Z': ended, not reaped).
bool await_state(pid_t pid, char state) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(1ms)) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        if (const std::size_t name_end = line.rfind(')');
            name_end != line.npos && name_end + 2 < line.size() && line[name_end + 2] == state) {
            return true;
        }
    }
    return false;
}

// Waits, a few seconds at most, until the pool has handed `count` pictures to its decoders.
bool await_sent(const DecoderPool& pool, std::uint64_t count) {
    for (auto end = std::chrono::steady_clock::now() + 10s; pool.counts().pictures_sent < count;
         std::this_thread::sleep_for(1ms)) {
        if (std::chrono::steady_clock::now() > end) return false;
    }
    return true;
}

// The endless picture holds its decoder for the whole time limit, long enough for five others
// (and a decoder's start) on a busy machine.
TEST(DecoderPool, AnEndlessPictureHoldsBackNoPictureBesideIt) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 2, 15'000ms});
    std::atomic<bool> endless_done = false;
    std::thread endless([&] {
        EXPECT_FALSE(pool.decode(PictureKind::Icon, fixtures::svg_with_endless_turbulence()));
        endless_done = true;
    });
    ASSERT_TRUE(await_sent(pool, 1));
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
    ASSERT_TRUE(await_sent(pool, 1));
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

// 7 MiB of text takes librsvg past the decoder's memory within seconds: an allocation fails and
// the library that asked aborts (GLib by a trap, Rust and C++ by an abort), long before the time
// limit, and the next picture is drawn. Neither the system's memory killer (a kill) nor the
// decoder's own alarm, twice the time limit, is the reason.
TEST(DecoderPool, ADecoderPastItsMemoryEndsAndRefusesOnlyItsPicture) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1, 60s});
    Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::svg_with_text_of(7u << 20));
    ASSERT_FALSE(png);
    const std::string ended = std::string(kRefusedPrefix) + "the decoder ended by signal ";
    EXPECT_TRUE(png.error() == ended + "5 (Trace/breakpoint trap)" ||
                png.error() == ended + "6 (Aborted)")
        << png.error();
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
        fixtures::FakeDecoder decoder(frame_header(FrameTag::Ready, 0) +
                                      frame_header(FrameTag::Png, std::uint32_t(answer.size())) +
                                      answer);
        DecoderPool pool({decoder.path(), 1});
        Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
        ASSERT_FALSE(png) << "kept " << png->size() << " bytes";
        EXPECT_EQ(png.error(), std::string(kRefusedPrefix) +
                                   "the decoder answered with no PNG of an icon's size");
    }
}

// A decoder reads no picture past the byte limit: the pool refuses it before any decoder has it,
// rather than losing two decoders and answering "not now", which has the page ask again.
TEST(DecoderPool, APictureOverTheByteLimitIsRefusedAtOnce) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1});
    Result<std::string> png = pool.decode(
        PictureKind::Icon, fixtures::ordinary_svg() + std::string(kPictureByteLimit, ' '));
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error(), std::string(kRefusedPrefix) + "more than 8 MiB");
    EXPECT_EQ(pool.counts().pictures_sent, 0u);
    EXPECT_EQ(pool.counts().decoders_started, 0u);
}

// A decoder that never started, or went before it read the picture, says nothing of the
// picture: the page asks for it again later.
TEST(DecoderPool, ADecoderThatCannotStartOrTakeThePictureIsNoRefusalOfIt) {
    const std::string ready = frame_header(FrameTag::Ready, 0);
    const fixtures::FakeDecoder gone_unread(ready, false);
    const fixtures::FakeDecoder no_decoder("not a picture decoder");
    const struct {
        const char* what;
        std::string program;
        std::string error;
    } cases[] = {
        {"no program", "/nonexistent/quorin-picture-decoder",
         "the picture decoder could not start: No such file or directory"},
        {"a program that ends as it starts (a library missing)", "/bin/false",
         "no picture decoder took the picture: the decoder ended with exit code 1"},
        {"a program that is no picture decoder", no_decoder.path(),
         "no picture decoder took the picture: the decoder did not start as a picture decoder"},
        {"a decoder that ends before it reads the picture", gone_unread.path(),
         "no picture decoder took the picture: the decoder ended with exit code 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderPool pool({c.program, 1});
        Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
        ASSERT_FALSE(png);
        EXPECT_EQ(png.error(), std::string(kNotNowPrefix) + c.error);
    }
}

// The system's memory killer may end a decoder that waits for its next picture: the picture
// after it is drawn by a new one.
TEST(DecoderPool, ADecoderKilledWhileItWaitedRefusesNoPicture) {
    const std::set<pid_t> before = child_processes();
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1});
    ASSERT_TRUE(pool.decode(PictureKind::Icon, fixtures::ordinary_svg()));
    std::set<pid_t> started = child_processes();
    for (pid_t pid : before) started.erase(pid);
    ASSERT_EQ(started.size(), 1u);
    const pid_t waiting = *started.begin();
    ASSERT_EQ(kill(waiting, SIGKILL), 0);
    ASSERT_TRUE(await_state(waiting, 'Z'));
    Result<std::string> png = pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
    EXPECT_TRUE(png) << png.error();
    EXPECT_EQ(pool.counts().decoders_started, 2u);
}

TEST(DecoderPool, ADecoderIsReplacedOnceItHasDrawnItsShareOfPictures) {
    DecoderPool pool({QUORIN_PICTURE_DECODER_PATH, 1});
    const std::string png = fixtures::plain_png(1, 1);
    for (unsigned i = 0; i <= kPicturesPerDecoder; ++i) {
        ASSERT_TRUE(pool.decode(PictureKind::Icon, png));
    }
    EXPECT_EQ(pool.counts().decoders_started, 2u);
}

// The private memory this process holds now, which RLIMIT_DATA is counted on.
std::uint64_t data_held() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmData:")) return std::stoull(line.substr(7)) << 10;
    }
    return 0;
}

// A decoder announces an answer of 48 MiB, more than this process may take: the string for it
// fails, and the exception takes neither the decoder's place in the pool nor leaves it running.
bool an_answer_past_the_memory_loses_no_decoder() {
    const fixtures::FakeDecoder decoder(frame_header(FrameTag::Ready, 0) +
                                        frame_header(FrameTag::Png, 48u << 20));
    DecoderPool pool({decoder.path(), 1, 500ms});
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    const rlimit before = limit;
    limit.rlim_cur = data_held() + (16u << 20);
    setrlimit(RLIMIT_DATA, &limit);
    bool threw = false;
    try {
        (void)pool.decode(PictureKind::Icon, fixtures::ordinary_svg());
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    setrlimit(RLIMIT_DATA, &before);
    const bool none_running = child_processes().empty();
    // The place is free again: the next picture goes to a decoder at once (and is refused, as
    // this one never sends its 48 MiB).
    Result<std::string> next = pool.decode(PictureKind::Icon, fixtures::ordinary_svg(), 1s);
    const bool taken = !next && next.error().starts_with(kRefusedPrefix);
    if (!threw) std::fprintf(stderr, "no allocation failed\n");
    if (!none_running) std::fprintf(stderr, "the decoder was left running\n");
    if (!taken)
        std::fprintf(stderr, "the next picture: %s\n", next ? "drawn" : next.error().c_str());
    return threw && none_running && taken;
}

// AddressSanitizer ends the process where an allocation fails: it never throws.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORIN_FAILED_ALLOCATIONS_END_THE_PROCESS 1
#endif
#endif

TEST(DecoderPool, AnAnswerPastTheMemoryLeftLosesNoDecoder) {
#ifdef QUORIN_FAILED_ALLOCATIONS_END_THE_PROCESS
    GTEST_SKIP() << "under AddressSanitizer no allocation that fails throws";
#endif
    // Run in a process of its own, started anew: its memory limit touches nothing else.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(an_answer_past_the_memory_loses_no_decoder() ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorin::pictures
