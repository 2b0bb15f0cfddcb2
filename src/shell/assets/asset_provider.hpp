#pragma once
// The page's built files as the shell sees them: fetched by key, already decompressed.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::shell {

class AssetProvider {
  public:
    virtual ~AssetProvider() = default;

    // The file under `key` ("/index.html"), decompressed into memory owned by the caller.
    // Nothing when there is no such key (keys compare exactly, case-sensitively) or when its
    // stored stream does not decode. Every call decompresses again.
    virtual std::optional<std::vector<std::uint8_t>> fetch(std::string_view key) const = 0;

    // Every key with its stored (compressed) bytes.
    virtual void list(
        const std::function<void(std::string_view key, std::span<const std::uint8_t> stored)>&
            visit) const = 0;

    // Content-security-policy source expressions for the HTML file `key`: the global script
    // hashes followed by that page's own. Only meaningful when a policy is configured.
    virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

}  // namespace quorin::shell
