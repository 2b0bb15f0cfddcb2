#pragma once
#include <string_view>

namespace quorin::download {

// True when the extension of the path's last component, lower-cased by the full Unicode
// rules, is one of "appimage", "exe", "msi", "dmg", "pkg", "deb", "rpm".
bool is_installer_file(std::string_view path);

}  // namespace quorin::download
