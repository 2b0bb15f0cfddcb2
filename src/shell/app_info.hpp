#pragma once
// The product identity that the application-information commands answer.
#include <string>

namespace quorin::shell {

// The version of this shell itself ("plugin:app|shell_version").
inline constexpr const char* kShellVersion = "0.1.0";

struct AppInfo {
    std::string name;        // product name
    std::string version;     // "major.minor.patch[-pre][+build]"
    std::string identifier;  // reverse-domain id; also names the per-user data folder
};

}  // namespace quorin::shell
