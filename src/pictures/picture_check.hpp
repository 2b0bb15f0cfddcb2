#pragma once
// The check every catalogue picture (an app's icon or screenshot) passes before the web view
// decodes it: the web view decodes what it is given with no limit, and a small picture can
// decode into gigabytes or multiply its own parts past any memory. The core gets the bytes
// (a data address decoded here, a web address fetched under a size and a time bound), knows the
// format by the bytes, bounds a raster's sides and pixels by its header, and draws an SVG into a
// PNG; the page shows only what passed, from our own origin.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "pictures/picture_format.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// The most bytes a picture may have, fetched or inside its data address. A screenshot of a few
// MiB passes.
inline constexpr std::uint64_t kPictureByteLimit = 8ull << 20;
// A raster's longest side and its pixels (16 Mpx decode to 64 MiB): a 4K screenshot passes.
inline constexpr std::uint64_t kPictureSideLimit = 8192;
inline constexpr std::uint64_t kPicturePixelLimit = 16ull << 20;
// The whole fetch of a web address: connecting, redirects and the body.
inline constexpr std::chrono::milliseconds kPictureFetchTimeLimit{10'000};

struct CheckedPicture {
    std::string mime_type;
    std::string bytes;
};

// The picture as the web view may be given it: a raster within the bounds as it is, an SVG
// drawn into a PNG. An error for anything else.
Result<CheckedPicture> check_picture_bytes(std::string bytes);

// Gets a web address's bytes, within kPictureByteLimit and kPictureFetchTimeLimit.
using PictureFetch = std::function<Result<std::string>(const std::string& address)>;

// Checks the picture at `address` (http, https or data) and keeps it in the picture store;
// the address under our own origin that serves it. The same address checked before is found
// in the store without being fetched again.
Result<std::string> vet_picture(const std::string& address, const PictureFetch& fetch);

}  // namespace quorin::pictures
