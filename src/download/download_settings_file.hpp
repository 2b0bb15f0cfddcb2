#pragma once
// The text of the download folder's settings file: one JSON object whose string member
// "download_directory" names the folder.
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::download {

// The error of both folder commands when there is no roaming application-data folder; a task
// created then without a folder goes to the default folder.
inline constexpr const char* kNoSettingsFolder = "无法获取配置目录";

// The stored folder, when `text` is exactly one JSON object (white space around it allowed,
// no byte-order mark) with a string member "download_directory"; other members are ignored.
std::optional<std::string> stored_download_folder(std::string_view text);

// The file's written form for `folder`: "{", a line feed, two spaces, the member, a line
// feed and "}". Fails on a folder text that is not valid UTF-8.
Result<std::string> download_settings_text(std::string_view folder);

}  // namespace quorin::download
