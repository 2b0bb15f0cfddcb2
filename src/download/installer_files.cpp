/*
 * Judges a path by its name alone, without opening the file.
 */
#include "download/installer_files.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <string>

namespace quorin::download {

namespace {

std::string lower_case(std::string_view text) {
    std::string result;
    // The root locale keeps the result the same for every user: Turkish rules would turn the "I"
    // of "MSI" into a dotless letter, and the name would not match.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(result);
    return result;
}

}  // namespace

bool is_installer_file(std::string_view path) {
    auto cut = path.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (name == "." || name == "..") return false;
    auto dot = name.rfind('.');
    // A dot in front starts a hidden name, so ".deb" is no installer while "a.deb" is.
    if (dot == std::string_view::npos || dot == 0) return false;
    static constexpr std::array<std::string_view, 7> kInstallers = {
        "appimage", "exe", "msi", "dmg", "pkg", "deb", "rpm"};
    std::string extension = lower_case(name.substr(dot + 1));
    for (auto installer : kInstallers) {
        if (extension == installer) return true;
    }
    return false;
}

}  // namespace quorin::download
