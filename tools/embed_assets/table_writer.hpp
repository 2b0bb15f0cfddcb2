#pragma once
// Writes the C++ source that defines config::embedded_asset_data() for the program.
#include <cstdint>
#include <string>
#include <vector>

namespace quorin::tools {

struct StoredFile {
    std::string key;
    std::size_t blob;  // index into AssetTable::blobs; identical files share one blob
};

struct AssetTable {
    std::vector<StoredFile> files;                 // sorted by key
    std::vector<std::vector<std::uint8_t>> blobs;  // Brotli streams
    std::vector<std::string> global_script_hashes;
    std::vector<std::uint8_t> icon_rgba;
};

std::string write_table_source(const AssetTable& table);

}  // namespace quorin::tools
