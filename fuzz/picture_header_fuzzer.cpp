// A catalogue picture's bytes come from anywhere: telling its format and reading its header's
// size must never crash or read past the bytes, whatever they hold, and a size is only ever
// read for a raster. A data address decodes to no more bytes than it holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_checks.hpp"
#include "pictures/common/data_address.hpp"
#include "pictures/common/picture_format.hpp"

namespace {

using quorin::fuzz::require;
using quorin::pictures::PictureFormat;

constexpr PictureFormat kFormats[] = {PictureFormat::Png,  PictureFormat::Jpeg, PictureFormat::Gif,
                                      PictureFormat::WebP, PictureFormat::Bmp,  PictureFormat::Ico,
                                      PictureFormat::Svg};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)quorin::pictures::sniff_picture_format(bytes);
    // Every reader against every input, not only the one its signature picks: a reader must
    // hold on bytes that only start like its format.
    for (PictureFormat format : kFormats) {
        const auto size_read = quorin::pictures::raster_size(format, bytes);
        require(format != PictureFormat::Svg || !size_read);
    }
    if (const auto decoded = quorin::pictures::data_address_bytes(bytes)) {
        require(decoded->size() <= size);
    }
    return 0;
}
