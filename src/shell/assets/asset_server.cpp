#include "shell/assets/asset_server.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quorin::shell {

namespace {

constexpr std::string_view kEntryDocument = "index.html";

// "\" separates components as "/" does; empty components vanish.
std::string asset_key(std::string_view path) {
    std::string key;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == path.npos) end = path.size();
        if (end > start) key.append("/").append(path.substr(start, end - start));
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

// Drops the first character (a whole code point) of valid UTF-8 text.
std::string_view drop_first_character(std::string_view text) {
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return text.substr(std::min(length, text.size()));
}

std::string lower_extension(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == name.npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 31> kByExtension = {{
    {"html", "text/html"},        {"htm", "text/html"},         {"js", "text/javascript"},
    {"mjs", "text/javascript"},   {"css", "text/css"},          {"svg", "image/svg+xml"},
    {"json", "application/json"}, {"map", "application/json"},  {"png", "image/png"},
    {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
    {"webp", "image/webp"},       {"avif", "image/avif"},       {"ico", "image/vnd.microsoft.icon"},
    {"bmp", "image/bmp"},         {"wasm", "application/wasm"}, {"woff", "font/woff"},
    {"woff2", "font/woff2"},      {"ttf", "font/ttf"},          {"otf", "font/otf"},
    {"txt", "text/plain"},        {"csv", "text/csv"},          {"xml", "application/xml"},
    {"pdf", "application/pdf"},   {"zip", "application/zip"},   {"mp4", "video/mp4"},
    {"webm", "video/webm"},       {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
}};

bool starts_with_bytes(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

std::string sniff(const std::vector<std::uint8_t>& bytes) {
    using namespace std::string_view_literals;  // "\0asm"sv keeps its NUL byte
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kMagic = {{
        {"\x89PNG\r\n\x1a\n"sv, "image/png"},
        {"\xFF\xD8\xFF"sv, "image/jpeg"},
        {"GIF8"sv, "image/gif"},
        {"%PDF-"sv, "application/pdf"},
        {"\0asm"sv, "application/wasm"},
        {"PK\x03\x04"sv, "application/zip"},
    }};
    for (const auto& [magic, type] : kMagic) {
        if (starts_with_bytes(bytes, magic)) return std::string(type);
    }
    // A document that opens with markup is served as one.
    std::size_t first = 0;
    while (first < bytes.size() && std::isspace(bytes[first])) ++first;
    std::string head(bytes.begin() + first, bytes.begin() + std::min(bytes.size(), first + 15));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (head.starts_with("<!doctype html") || head.starts_with("<html")) return "text/html";
    if (head.starts_with("<svg") || head.starts_with("<?xml")) return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace

bool is_embedded_page_url(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == url.npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == kEmbeddedScheme;
}

std::string content_type_for(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    std::string extension = lower_extension(path);
    for (const auto& [known, type] : kByExtension) {
        if (known == extension) return std::string(type);
    }
    return sniff(bytes);
}

std::optional<ServedAsset> serve_asset(const AssetProvider& assets, std::string_view request_path) {
    std::string_view raw = request_path;
    if (raw.ends_with('/')) raw.remove_suffix(1);
    std::string decoded = percent_decode_lossy(raw);
    std::string path =
        decoded.empty() ? std::string(kEntryDocument) : std::string(drop_first_character(decoded));

    const std::string candidates[] = {path, path + ".html", path + "/index.html",
                                      std::string(kEntryDocument)};
    for (const std::string& candidate : candidates) {
        std::string key = asset_key(candidate);
        std::optional<std::vector<std::uint8_t>> bytes = assets.fetch(key);
        if (!bytes) continue;
        ServedAsset served;
        served.mime_type = content_type_for(key, *bytes);
        if (key.ends_with(".html")) {
            std::string text =
                utf8_lossy({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
            bytes->assign(text.begin(), text.end());
        }
        served.key = std::move(key);
        served.body = std::move(*bytes);
        return served;
    }
    return std::nullopt;
}

}  // namespace quorin::shell
