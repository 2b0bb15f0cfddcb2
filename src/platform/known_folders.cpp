/*
 * Works out the user's folders from environment variables on each call, without creating them or
 * checking that they exist.
 */
#include "platform/known_folders.hpp"

#include <cstdlib>
#include <string>

namespace quorin::platform {

namespace {

std::optional<std::filesystem::path> home_dir() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::filesystem::path(home);
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> xdg_dir(const char* variable, const char* fallback) {
    // An empty or relative value is passed over: XDG_CONFIG_HOME set to "cfg" gives ~/.config.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return std::filesystem::path(value);
    }
    auto home = home_dir();
    if (!home) return std::nullopt;
    return *home / fallback;
}

}  // namespace

std::optional<std::filesystem::path> roaming_data_dir() {
    return xdg_dir("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> local_data_dir() {
    return xdg_dir("XDG_DATA_HOME", ".local/share");
}

// Unlike the other two this always has an answer: with HOME unset or empty it is /tmp/quorin.
std::filesystem::path default_download_dir() {
    auto home = home_dir();
    return (home ? *home : std::filesystem::path("/tmp")) / "quorin";
}

}  // namespace quorin::platform
