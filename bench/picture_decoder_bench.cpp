// One ordinary 64 px SVG icon through a picture decoder process, as the core asks for it: the
// first answer (the decoder started for it) and then each of a hundred more (goal ≤ 50 ms each).
//   build/picture-decoder-bench [build/quorin-picture-decoder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/decoder_pool.hpp"

namespace {

using namespace quorin::pictures;
using Clock = std::chrono::steady_clock;

const std::string kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect width="64" height="64" rx="14" fill="#34c759"/><circle cx="32" cy="32" r="14" )"
    R"(fill="#fff"/></svg>)";

double milliseconds_of(PictureKind kind, DecoderPool& pool) {
    const auto started = Clock::now();
    const quorin::Result<std::string> png = pool.decode(kind, kIcon);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (!png) std::printf("refused: %s\n", png.error().c_str());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : QUORIN_PICTURE_DECODER_PATH;
    DecoderPool pool({program, 1});
    const double first = milliseconds_of(PictureKind::Icon, pool);
    std::vector<double> times;
    for (int i = 0; i < 100; ++i) times.push_back(milliseconds_of(PictureKind::Icon, pool));
    std::sort(times.begin(), times.end());
    std::printf(
        "64 px SVG icon through the decoder: first (decoder started) %.1f ms; then median "
        "%.1f ms, 95th %.1f ms, slowest %.1f ms (goal: each within 50 ms)\n",
        first, times[50], times[95], times.back());
}
