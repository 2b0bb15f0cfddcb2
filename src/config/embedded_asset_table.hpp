#pragma once
// The compiled-in page files as an asset provider: exact-key lookup, Brotli on every fetch.
#include "config/embedded_assets.hpp"
#include "shell/assets/asset_provider.hpp"

namespace quorin::config {

class EmbeddedAssetTable final : public shell::AssetProvider {
  public:
    // Refers to `data`, which must outlive the table (static data of the program).
    explicit EmbeddedAssetTable(const EmbeddedAssetData& data) : data_(data) {}

    std::optional<std::vector<std::uint8_t>> fetch(std::string_view key) const override;
    void list(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit)
        const override;
    std::vector<std::string> csp_hashes(std::string_view key) const override;

  private:
    const EmbeddedAssetData& data_;
};

}  // namespace quorin::config
