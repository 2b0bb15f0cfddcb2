// The asset table that quorin-embed-assets generates, checked on a small page build of ours
// (fixture/dist) compiled into this test program.
#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <sys/wait.h>  // WEXITSTATUS of std::system

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/embedded_assets.hpp"

namespace {

using quorin::config::embedded_asset_data;

const std::filesystem::path kFixture = QUORIN_TOOLS_FIXTURE;

std::vector<std::uint8_t> read_fixture(const std::string& key) {
    std::ifstream in(kFixture / ("dist" + key), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> decode(std::span<const std::uint8_t> stored) {
    std::vector<std::uint8_t> out(1 << 20);
    std::size_t size = out.size();
    EXPECT_EQ(BrotliDecoderDecompress(stored.size(), stored.data(), &size, out.data()),
              BROTLI_DECODER_RESULT_SUCCESS);
    out.resize(size);
    return out;
}

const quorin::config::EmbeddedFile* find(std::string_view key) {
    for (const auto& file : embedded_asset_data().files) {
        if (file.key == key) return &file;
    }
    return nullptr;
}

TEST(EmbeddedAssetTable, HoldsEveryFileSortedAndDecodesToItsBytes) {
    const std::vector<std::string> expected = {"/assets/aaa-vendor.js",
                                               "/assets/main-b2.js",
                                               "/assets/style.css",
                                               "/index.html",
                                               "/logo.svg",
                                               "/nested/deeper/empty.txt",
                                               "/twin.svg"};
    const auto files = embedded_asset_data().files;
    ASSERT_EQ(files.size(), expected.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(files[i].key, expected[i]);
        EXPECT_EQ(decode(files[i].brotli), read_fixture(expected[i]));
    }
}

TEST(EmbeddedAssetTable, IdenticalFilesShareOneStoredCopy) {
    const auto* logo = find("/logo.svg");
    const auto* twin = find("/twin.svg");
    ASSERT_TRUE(logo && twin);
    EXPECT_EQ(logo->brotli.data(), twin->brotli.data());
    EXPECT_NE(find("/assets/main-b2.js")->brotli.data(), logo->brotli.data());
}

TEST(EmbeddedAssetTable, ScriptHashesNameTheMainBundleFirst) {
    // openssl dgst -sha256 -binary FILE | base64, for each script file.
    const std::vector<std::string_view> expected = {
        "'sha256-TPgBDzxD0s0e1/3C86L/kECWNiGjibxu9IfhlknkLy8='",  // main-b2.js (the module)
        "'sha256-ST8IVCb2DaGu60TmFDt+DUHXuoBGfgaCM0H8+DOe/74='",  // aaa-vendor.js
    };
    const auto hashes = embedded_asset_data().global_script_hashes;
    EXPECT_EQ(std::vector<std::string_view>(hashes.begin(), hashes.end()), expected);
    EXPECT_TRUE(embedded_asset_data().page_script_hashes.empty());
}

TEST(EmbeddedAssetTable, IconIsStraightAlphaRgbaRowsFromTheTop) {
    const auto icon = embedded_asset_data().icon_rgba;
    ASSERT_EQ(icon.size(), quorin::config::kIconBytes);
    auto pixel = [&](std::size_t x, std::size_t y) {
        const auto* p = icon.data() + (y * 256 + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(17, 127), (std::array<int, 4>{255, 0, 0, 255}));
    // Premultiplied alpha would give green 128 here.
    EXPECT_EQ(pixel(0, 200), (std::array<int, 4>{0, 255, 0, 128}));
    EXPECT_EQ(pixel(255, 255), (std::array<int, 4>{0, 0, 255, 0}));
}

struct ToolRun {
    int status;
    std::string stderr_text;
};

ToolRun run_tool(const std::string& arguments) {
    const auto log = std::filesystem::temp_directory_path() / "embed-test-stderr.log";
    const std::string command =
        std::string(QUORIN_EMBED_TOOL) + " " + arguments + " 2>" + log.string();
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(log);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(EmbedAssetsTool, RefusesBadInputWithoutWritingTheTable) {
    const auto out = std::filesystem::temp_directory_path() / "embed-test-table.cpp";
    const std::string fixture = kFixture.string();
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"--dist " + fixture + "/missing --icon " + fixture + "/icon.png", 1, "does not exist"},
        {"--dist " + fixture + "/dist --icon " + fixture + "/small.png", 1,
         "is 16 x 16, not 256 x 256"},
        {"--dist " + fixture + "/dist --icon " + fixture + "/missing.png", 1, "cannot decode"},
        {"--dist " + fixture + "/dist", 2, "usage:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::filesystem::remove(out);
        const auto run = run_tool(c.arguments + " --out " + out.string());
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.stderr_text.find(c.message), std::string::npos) << run.stderr_text;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
