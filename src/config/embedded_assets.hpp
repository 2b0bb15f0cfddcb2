#pragma once
// The compiled-in page and window icon, as the build tool generates them.
//
// The program links exactly one definition of `embedded_asset_data()`: the generated table
// (tools/, built into the program only). Test programs link a small table of their own.
// Every span refers to static data of the program file; nothing here is copied or freed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorin::config {

struct EmbeddedFile {
    std::string_view key;                  // "/index.html": leading "/", "/" between parts
    std::span<const std::uint8_t> brotli;  // one Brotli stream (RFC 7932) of the whole file
};

struct PageScriptHashes {
    std::string_view page_key;                 // an HTML file's key
    std::span<const std::string_view> hashes;  // "'sha256-...'" of its inline scripts
};

inline constexpr std::size_t kIconSide = 256;
inline constexpr std::size_t kIconBytes = kIconSide * kIconSide * 4;

struct EmbeddedAssetData {
    std::span<const EmbeddedFile> files;  // at most one entry per key
    // "'sha256-<base64>'" of each script file: main bundle, then library bundle.
    std::span<const std::string_view> global_script_hashes;
    std::span<const PageScriptHashes> page_script_hashes;
    // The default window icon: 256 x 256 RGBA, 8 bits per channel, straight alpha, rows top
    // to bottom, no padding (kIconBytes bytes).
    std::span<const std::uint8_t> icon_rgba;
};

// Defined by the generated code of the program (or by a test's own table).
const EmbeddedAssetData& embedded_asset_data();

}  // namespace quorin::config
