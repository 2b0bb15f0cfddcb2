#include "util/installer_file.hpp"

#include <array>

#include <unicode/locid.h>  // the root locale: no language-specific casing
#include <unicode/unistr.h>

namespace quorin::util {

namespace {

constexpr std::array<std::string_view, 7> kInstallerExtensions = {"appimage", "exe", "msi", "dmg",
                                                                  "pkg",      "deb", "rpm"};

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::optional<std::string_view> windows_path_extension(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && is_separator(path[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && !is_separator(path[start - 1])) --start;
    const std::string_view name = path.substr(start, end - start);

    if (name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::string to_unicode_lower(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);
    return lowered;
}

bool is_installer_file(std::string_view path) {
    const auto extension = windows_path_extension(path);
    if (!extension) return false;
    const std::string lowered = to_unicode_lower(*extension);
    for (std::string_view installer : kInstallerExtensions) {
        if (lowered == installer) return true;
    }
    return false;
}

}  // namespace quorin::util
