#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/embedded_asset_table.hpp"
#include "shell/assets/asset_server.hpp"
#include "shell/assets/brotli_decode.hpp"
#include "support/brotli_fixture.hpp"

namespace quorin {
namespace {

using config::EmbeddedFile;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A page like the real one, with keys that exercise the fall-backs.
class AssetServing : public ::testing::Test {
  protected:
    AssetServing()
        : index_(test::brotli_compress("<!doctype html><title>entry</title>")),
          script_(test::brotli_compress(std::string(20000, 'j'))),
          style_(test::brotli_compress("body{}")),
          svg_(test::brotli_compress("<svg/>")),
          about_(test::brotli_compress("<p>about</p>")),
          docs_(test::brotli_compress("<p>docs</p>")),
          blank_(test::brotli_compress("<p>blank</p>")),
          broken_html_(test::brotli_compress("<p>\xff\xfe</p>")),
          data_(test::brotli_compress("{\"a\":1}")),
          logo_(test::brotli_compress("\x89PNG\r\n\x1a\n....")),
          corrupt_({0x1b, 0xff, 0xff, 0xff, 0x00}),
          files_{{
              {"/index.html", index_},
              {"/assets/index-T2AbB00V.js", script_},
              {"/assets/index-Dl0e6dK1.css", style_},
              {"/vite.svg", svg_},
              {"/template-logo.svg", svg_},
              {"/about.html", about_},
              {"/docs/index.html", docs_},
              {"/with space.html", blank_},
              {"/broken.html", broken_html_},
              {"/data.json", data_},
              {"/logo", logo_},
              {"/corrupt.js", corrupt_},
          }},
          data_table_{files_, {}, {}, {}},
          table_(data_table_) {}

    std::optional<shell::ServedAsset> serve(std::string_view path) {
        return shell::serve_asset(table_, path);
    }

    std::vector<std::uint8_t> index_, script_, style_, svg_, about_, docs_, blank_, broken_html_,
        data_, logo_, corrupt_;
    std::array<EmbeddedFile, 12> files_;
    config::EmbeddedAssetData data_table_;
    config::EmbeddedAssetTable table_;
};

TEST_F(AssetServing, ResolvesPathsByTheServingRules) {
    struct Case {
        const char* path;
        const char* key;
        const char* type;
    };
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/assets/index-T2AbB00V.js", "/assets/index-T2AbB00V.js", "text/javascript"},
        {"/assets/index-T2AbB00V.js/", "/assets/index-T2AbB00V.js", "text/javascript"},
        {"/assets/index-Dl0e6dK1.css", "/assets/index-Dl0e6dK1.css", "text/css"},
        {"/vite.svg", "/vite.svg", "image/svg+xml"},
        {"/data.json", "/data.json", "application/json"},
        {"/about", "/about.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/with%20space", "/with space.html", "text/html"},
        {"/assets%2Findex-Dl0e6dK1.css", "/assets/index-Dl0e6dK1.css", "text/css"},
        {"/assets\\index-Dl0e6dK1.css", "/assets/index-Dl0e6dK1.css", "text/css"},
        {"/assets//index-Dl0e6dK1.css", "/assets/index-Dl0e6dK1.css", "text/css"},
        {"/INDEX.HTML", "/index.html", "text/html"},
        {"/no/such/file.js", "/index.html", "text/html"},
        {"/%ff%fe", "/index.html", "text/html"},
        {"/logo", "/logo", "image/png"},
        {"/corrupt.js", "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        std::optional<shell::ServedAsset> served = serve(c.path);
        ASSERT_TRUE(served) << c.path;
        EXPECT_EQ(served->key, c.key) << c.path;
        EXPECT_EQ(served->mime_type, c.type) << c.path;
    }
}

TEST_F(AssetServing, ServesTheWholeDecompressedFile) {
    std::optional<shell::ServedAsset> script = serve("/assets/index-T2AbB00V.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(text_of(script->body), std::string(20000, 'j'));
    EXPECT_EQ(serve("/vite.svg")->body, serve("/template-logo.svg")->body);
}

TEST_F(AssetServing, HtmlIsServedAsUtf8WithInvalidBytesReplaced) {
    EXPECT_EQ(text_of(serve("/broken.html")->body), "<p>\xEF\xBF\xBD\xEF\xBF\xBD</p>");
}

TEST_F(AssetServing, NothingWithoutAnEntryDocument) {
    std::array<EmbeddedFile, 1> only_script = {{{"/app.js", script_}}};
    config::EmbeddedAssetData data{only_script, {}, {}, {}};
    config::EmbeddedAssetTable table(data);
    EXPECT_FALSE(shell::serve_asset(table, "/missing"));
    EXPECT_TRUE(shell::serve_asset(table, "/app.js"));
}

TEST(BrotliDecode, RejectsBrokenStreamsAndDecodesLargeOnes) {
    std::string big;
    std::uint32_t state = 12345;  // a fixed pseudo-random sequence that does not compress
    for (int i = 0; i < 300000; ++i) {
        state = state * 1664525u + 1013904223u;
        big.push_back(static_cast<char>(state >> 24));
    }
    std::vector<std::uint8_t> stored = test::brotli_compress(big);
    ASSERT_GT(stored.size(), 4096u);  // several input steps
    std::optional<std::vector<std::uint8_t>> decoded = shell::brotli_decode(stored);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(text_of(*decoded), big);

    std::vector<std::uint8_t> truncated(stored.begin(), stored.end() - 10);
    EXPECT_FALSE(shell::brotli_decode(truncated));
    std::vector<std::uint8_t> trailing = stored;
    trailing.push_back(0);
    EXPECT_FALSE(shell::brotli_decode(trailing));
    EXPECT_FALSE(shell::brotli_decode(std::vector<std::uint8_t>{}));
    EXPECT_EQ(shell::brotli_decode(test::brotli_compress("")), std::vector<std::uint8_t>{});
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidPartOnce) {
    struct Case {
        std::string in, out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
        {"\xE4\xB8", r},
        {"a\xE4\xB8z", "a" + r + "z"},
        {"\xC0\x80", r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\x80", r},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::utf8_lossy(c.in), c.out);
    EXPECT_EQ(shell::percent_decode_lossy("%E4%B8%AD%zz%4"), "\xE4\xB8\xAD%zz%4");
}

TEST(EmbeddedPageUrl, OnlyOurSchemeIsLocal) {
    EXPECT_TRUE(shell::is_embedded_page_url("app://localhost/index.html"));
    EXPECT_TRUE(shell::is_embedded_page_url("APP://localhost/"));
    EXPECT_FALSE(shell::is_embedded_page_url("https://localhost/index.html"));
    EXPECT_FALSE(shell::is_embedded_page_url("application://x"));
    EXPECT_FALSE(shell::is_embedded_page_url(""));
}

}  // namespace
}  // namespace quorin
