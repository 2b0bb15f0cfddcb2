#pragma once
// Facts about the operating system, as the OS-information service gives them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::shell {

struct OsInfo {
    std::string platform;       // "linux", "windows", "macos"
    std::string version;        // the release, e.g. "12" for Debian 12
    std::string os_type;        // "linux", "windows", "macos"
    std::string family;         // "unix" or "windows"
    std::string arch;           // "x86_64", "aarch64", ...
    std::string exe_extension;  // "" on Linux, "exe" on Windows
    std::string eol;            // "\n" or "\r\n"
};

OsInfo current_os_info();

// The JSON object that the host places on the page as window.__QUORIN_OS__, keys in the
// order of OsInfo.
std::string os_info_json(const OsInfo& info);

// The user's locale as a BCP-47 tag from LC_ALL, LC_MESSAGES, then LANG (the first that is
// set and not empty); nothing for none, "C" or "POSIX". `lookup` reads a variable.
std::optional<std::string> locale_from_environment(
    const std::function<const char*(const char*)>& lookup);

// "zh_CN.UTF-8" -> "zh-CN", "sr_RS@latin" -> "sr-RS"; nothing for "C", "POSIX" or "".
std::optional<std::string> bcp47_from_posix_locale(std::string_view posix);

}  // namespace quorin::shell
