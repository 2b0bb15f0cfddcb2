#include "config/embedded_asset_table.hpp"

#include "shell/assets/brotli_decode.hpp"

namespace quorin::config {

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::fetch(std::string_view key) const {
    for (const EmbeddedFile& file : data_.files) {
        if (file.key == key) return shell::brotli_decode(file.brotli);
    }
    return std::nullopt;
}

void EmbeddedAssetTable::list(
    const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const {
    for (const EmbeddedFile& file : data_.files) visit(file.key, file.brotli);
}

std::vector<std::string> EmbeddedAssetTable::csp_hashes(std::string_view key) const {
    std::vector<std::string> hashes(data_.global_script_hashes.begin(),
                                    data_.global_script_hashes.end());
    for (const PageScriptHashes& page : data_.page_script_hashes) {
        if (page.page_key == key)
            hashes.insert(hashes.end(), page.hashes.begin(), page.hashes.end());
    }
    return hashes;
}

}  // namespace quorin::config
