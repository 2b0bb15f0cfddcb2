#pragma once
// The bounds every catalogue picture is held to, by the core and by the picture decoder alike.
// The web view decodes only the PNGs the decoder drew at the size they are shown, so these bound
// the decoder's own work: the bytes it reads, what it may make of them, and for how long.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pictures/common/picture_format.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// The most bytes a picture may have, fetched or inside its data address. A screenshot of a few
// MiB passes.
inline constexpr std::uint64_t kPictureByteLimit = 8ull << 20;
// A raster's longest side and its pixels (16 Mpx decode to 64 MiB): a 4K screenshot passes.
// Held to the size its header gives and again to the size its decoder reports.
inline constexpr std::uint64_t kPictureSideLimit = 8192;
inline constexpr std::uint64_t kPicturePixelLimit = 16ull << 20;
// The whole fetch of a web address: connecting, redirects and the body.
inline constexpr std::chrono::milliseconds kPictureFetchTimeLimit{10'000};
// How long a decoder has for one picture, from the request sent to the answer read; past it the
// decoder is killed.
inline constexpr std::chrono::milliseconds kPictureDecodeTimeLimit{5'000};
// The memory a decoder may take beyond what it holds when it starts.
inline constexpr std::uint64_t kDecoderMemoryLimit = 512ull << 20;

// Nothing when a raster of `size` is within the bounds; the bare reason when not.
Result<void> within_raster_bounds(const PictureSize& size);

// What a picture is for, which says how large it is drawn.
enum class PictureKind { Icon, Screenshot };

// The longest side of the PNG a picture is drawn into: a tile shows an icon at 64 px and the
// app's page at 80 px (256 keeps it crisp at a display's scale of 3), and a screenshot at the
// width of the app's page. A raster smaller than that keeps its own size.
constexpr int longest_side(PictureKind kind) { return kind == PictureKind::Icon ? 256 : 1600; }

// The kind the page names "icon" or "screenshot"; nothing for any other name.
std::optional<PictureKind> picture_kind_named(std::string_view name);

}  // namespace quorin::pictures
