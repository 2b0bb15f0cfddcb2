#pragma once
// The user's folders, in their Linux forms.
#include <filesystem>
#include <optional>

namespace quorin::platform {

// Roaming application data: $XDG_CONFIG_HOME, else ~/.config. Absent without a home folder.
std::optional<std::filesystem::path> roaming_data_dir();

// Local application data: $XDG_DATA_HOME, else ~/.local/share. Absent without a home folder.
std::optional<std::filesystem::path> local_data_dir();

// The download folder used when no setting names one ("D:\quorin" on Windows): ~/quorin.
std::filesystem::path default_download_dir();

}  // namespace quorin::platform
