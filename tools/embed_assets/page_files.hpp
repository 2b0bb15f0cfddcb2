#pragma once
// The page's build output as the asset table sees it: every file under the build folder,
// keyed by its path inside it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace quorin::tools {

struct PageFile {
    std::string key;  // "/assets/index-x.js": leading "/", "/" between parts, no trailing "/"
    std::vector<std::uint8_t> bytes;
};

// Every regular file under `dist`, sorted by key (byte order).
Result<std::vector<PageFile>> read_page_files(const std::filesystem::path& dist);

// The keys of the script files in hash order: the bundle that "/index.html" loads as its
// module script first, then every other ".js" file by key.
std::vector<std::string> script_keys_in_hash_order(const std::vector<PageFile>& files);

}  // namespace quorin::tools
