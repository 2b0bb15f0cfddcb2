#pragma once
// What the web view is served for a request to our own origin for embedded pages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets/asset_provider.hpp"

namespace quorin::shell {

// The scheme and origin under which the host serves the embedded page. Pages of this origin
// are local content for the access check; every other origin is remote.
inline constexpr std::string_view kEmbeddedScheme = "app";
inline constexpr std::string_view kEmbeddedOrigin = "app://localhost";

// True for a URL of our own scheme (what InvokeOrigin::local must say for the page's URL).
bool is_embedded_page_url(std::string_view url);

struct ServedAsset {
    std::string key;        // the asset key that was served ("/index.html")
    std::string mime_type;  // "text/html", "text/javascript", ...
    std::vector<std::uint8_t> body;
};

// `request_path` is the path part of the request URL, still percent-encoded, without query
// or fragment ("/assets/index.js"). Nothing only when not even "/index.html" exists. No
// policy header is ever needed: no content security policy is configured.
std::optional<ServedAsset> serve_asset(const AssetProvider& assets, std::string_view request_path);

// The content type of a file by its path's extension, else by its first bytes.
std::string content_type_for(std::string_view path, const std::vector<std::uint8_t>& bytes);

// Percent-decodes `text`; invalid UTF-8 in the result becomes U+FFFD. A '%' not followed by
// two hex digits stays as it is.
std::string percent_decode_lossy(std::string_view text);

// `bytes` as UTF-8 text with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace quorin::shell
