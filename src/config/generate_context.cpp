#include "config/application_context.hpp"
#include "config/capability_set.hpp"
#include "config/embedded_asset_table.hpp"
#include "config/embedded_assets.hpp"

namespace quorin::config {

namespace {

constexpr const char* kProductName = "澜岳应用中心";
constexpr const char* kVersion = "0.1.0";
constexpr const char* kIdentifier = "com.quorin.app";
constexpr const char* kDevUrl = "http://localhost:1420";

WindowConfig main_window() {
    WindowConfig window;
    window.label = "main";
    window.url = "index.html";
    window.title = "澜岳应用下载助手";
    window.width = 1280;
    window.height = 720;
    window.center = true;
    window.hidden_title = true;
    return window;  // every other setting keeps its default
}

nlohmann::ordered_json service_settings() {
    nlohmann::ordered_json os = nlohmann::ordered_json::object();
    for (const char* key : {"all", "arch", "locale", "platform", "type", "version"}) os[key] = true;
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    settings["dialog"] = nullptr;
    settings["os"] = std::move(os);
    return settings;
}

// The development address is only checked, never used: development builds read it.
bool valid_dev_url(std::string_view url) {
    constexpr std::string_view kPrefix = "http://";
    return url.starts_with(kPrefix) && url.size() > kPrefix.size();
}

}  // namespace

Result<ApplicationContext> generate_context() {
    Result<SemanticVersion> version = parse_semantic_version(kVersion);
    if (!version) return fail(version.error());
    if (!valid_dev_url(kDevUrl)) return fail("invalid development address");

    ApplicationContext context;
    context.config.product_name = kProductName;
    context.config.version = kVersion;
    context.config.identifier = kIdentifier;
    context.config.windows = {main_window()};
    context.config.service_settings = service_settings();
    context.config.dev_url = kDevUrl;
    context.config.frontend_dist = "../dist";

    context.package.name = kProductName;
    context.package.version = *version;
    context.package.authors = "you";
    context.package.description = "A desktop application";
    context.package.crate_name = "velto";

    const EmbeddedAssetData& data = embedded_asset_data();
    if (data.icon_rgba.size() != kIconBytes) {
        return fail("the embedded window icon is not 256 x 256 RGBA");
    }
    context.assets = std::make_shared<EmbeddedAssetTable>(data);
    context.default_window_icon = {static_cast<std::uint32_t>(kIconSide),
                                   static_cast<std::uint32_t>(kIconSide), data.icon_rgba};
    context.capabilities = main_capability_tables();
    return context;
}

}  // namespace quorin::config
