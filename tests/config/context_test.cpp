#include <gtest/gtest.h>

#include "config/application_context.hpp"
#include "config/embedded_assets.hpp"

namespace quorin {
namespace {

TEST(GenerateContext, CarriesTheCompiledInConfiguration) {
    Result<config::ApplicationContext> context = config::generate_context();
    ASSERT_TRUE(context.ok()) << context.error();
    const config::AppConfig& app = context->config;
    EXPECT_EQ(app.product_name, "澜岳应用中心");
    EXPECT_EQ(app.identifier, "com.quorin.app");
    EXPECT_EQ(context->package.version, (config::SemanticVersion{0, 1, 0, "", ""}));
    EXPECT_EQ(context->package.crate_name, "velto");

    ASSERT_EQ(app.windows.size(), 1u);
    const config::WindowConfig& window = app.windows[0];
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.title, "澜岳应用下载助手");
    EXPECT_EQ(window.width, 1280.0);
    EXPECT_EQ(window.height, 720.0);
    EXPECT_TRUE(window.center && window.create && window.visible && window.focus &&
                window.decorations && window.resizable && window.closable);
    EXPECT_FALSE(window.skip_taskbar || window.incognito || window.use_https_scheme);

    EXPECT_EQ(app.service_settings.dump(),
              R"({"dialog":null,"os":{"all":true,"arch":true,"locale":true,"platform":true,)"
              R"("type":true,"version":true}})");
    EXPECT_FALSE(app.security.csp);

    shell::AppInfo info = context->app_info();
    EXPECT_EQ(info.name, "澜岳应用中心");
    EXPECT_EQ(info.version, "0.1.0");
    EXPECT_EQ(info.identifier, "com.quorin.app");
    EXPECT_EQ(context->capabilities.allowed.size(), 112u);
}

TEST(GenerateContext, BorrowsTheIconAndServesTheTable) {
    Result<config::ApplicationContext> context = config::generate_context();
    ASSERT_TRUE(context.ok());
    EXPECT_EQ(context->default_window_icon.width, 256u);
    EXPECT_EQ(context->default_window_icon.height, 256u);
    EXPECT_EQ(context->default_window_icon.rgba.size(), 262144u);
    EXPECT_EQ(context->default_window_icon.rgba.data(),
              config::embedded_asset_data().icon_rgba.data());
    ASSERT_TRUE(context->assets->fetch("/index.html"));
    EXPECT_FALSE(context->assets->fetch("/Index.html"));
    std::vector<std::string> hashes = context->assets->csp_hashes("/index.html");
    EXPECT_EQ(hashes.size(), config::embedded_asset_data().global_script_hashes.size());
}

TEST(SemanticVersion, ParsesStrictly) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"0.1.0", true},         {"10.20.30", true},     {"1.0.0-alpha.1", true},
        {"1.0.0+build.5", true}, {"1.0.0-rc.1+b", true}, {"01.1.0", false},
        {"1.1", false},          {"1.1.0.0", false},     {"1.0.0-", false},
        {"1.0.0-01", false},     {"v1.0.0", false},      {"", false},
        {"1.0.0 ", false},
    };
    for (const Case& c : cases) {
        Result<config::SemanticVersion> version = config::parse_semantic_version(c.text);
        EXPECT_EQ(version.ok(), c.valid) << c.text;
        if (version.ok()) {
            EXPECT_EQ(version->to_string(), c.text);
        }
    }
}

}  // namespace
}  // namespace quorin
