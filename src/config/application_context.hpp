#pragma once
// Everything compiled into the program that the shell needs at start-up.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_info.hpp"
#include "shell/assets/asset_provider.hpp"
#include "shell/bridge/access_authority.hpp"
#include "util/result.hpp"

namespace quorin::config {

struct SemanticVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::string pre_release;     // empty: none
    std::string build_metadata;  // empty: none

    bool operator==(const SemanticVersion&) const = default;
    std::string to_string() const;
};

// Strict "MAJOR.MINOR.PATCH[-PRE][+BUILD]" (no leading zeros, no blanks).
Result<SemanticVersion> parse_semantic_version(std::string_view text);

struct WindowConfig {
    std::string label;
    std::string url;  // a page of the embedded assets
    std::string title;
    double width = 800, height = 600;  // inner size, logical pixels
    bool center = false;
    bool hidden_title = false;  // macOS title bar only
    bool create = true, visible = true, focus = true, decorations = true;
    bool resizable = true, maximizable = true, minimizable = true, closable = true;
    bool skip_taskbar = false, incognito = false, use_https_scheme = false;
    bool transparent = false, always_on_top = false, fullscreen = false, maximized = false;
    bool drag_drop_enabled = true;
};

struct SecurityConfig {
    std::optional<std::string> csp;      // none: no policy header, no nonces
    std::optional<std::string> dev_csp;  // none
    bool isolation_pattern = false;      // plain pattern: the page talks to the bridge directly
};

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    // Settings handed to each platform service at registration, by service name, in order.
    nlohmann::ordered_json service_settings;
    SecurityConfig security;
    std::string dev_url;        // development builds only; never read by the program
    std::string frontend_dist;  // the page's build folder, embedded at build time
    bool with_global_bridge_object = false;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string crate_name;  // internal package name
};

// The default window icon, borrowed from the program's static data.
struct WindowIcon {
    std::uint32_t width = 0, height = 0;
    std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, straight alpha
};

struct ApplicationContext {
    AppConfig config;
    PackageInfo package;
    std::shared_ptr<const shell::AssetProvider> assets;
    WindowIcon default_window_icon;
    shell::CapabilityTables capabilities;

    shell::AppInfo app_info() const {
        return {package.name, package.version.to_string(), config.identifier};
    }
};

// Builds the context from constants and the compiled-in asset table. Fails only if a
// compiled-in text (the version, the development address) does not parse.
Result<ApplicationContext> generate_context();

}  // namespace quorin::config
