#pragma once
// Whether a path names an installer, by its extension. The path is read as a Windows path:
// both \ and / separate its components.
#include <optional>
#include <string>
#include <string_view>

namespace quorin::util {

// The text after the last dot of the path's last component (trailing separators ignored).
// None for a name without a dot, a name whose only dot leads it (".exe"), and "..";
// empty for a name ending in a dot.
std::optional<std::string_view> windows_path_extension(std::string_view path);

// The Unicode default lower-case mapping of UTF-8 text.
std::string to_unicode_lower(std::string_view text);

// The lower-cased extension is one of appimage, exe, msi, dmg, pkg, deb, rpm. Reads no disk.
bool is_installer_file(std::string_view path);

}  // namespace quorin::util
