// The asset table of test programs: a tiny page in place of the generated one.
#include <array>
#include <string>
#include <vector>

#include "config/embedded_assets.hpp"
#include "support/brotli_fixture.hpp"

namespace quorin::config {

const EmbeddedAssetData& embedded_asset_data() {
    static const std::vector<std::uint8_t> index_html = test::brotli_compress(
        "<!doctype html><html><head><script type=\"module\" src=\"/assets/app.js\"></script>"
        "</head><body><div id=\"root\"></div></body></html>");
    static const std::vector<std::uint8_t> app_js =
        test::brotli_compress("document.getElementById('root').textContent = 'test page';");
    static const std::vector<std::uint8_t> icon_svg =
        test::brotli_compress("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    static const std::array<EmbeddedFile, 3> files = {{
        {"/index.html", index_html},
        {"/assets/app.js", app_js},
        {"/vite.svg", icon_svg},
    }};
    static const std::array<std::string_view, 1> script_hashes = {
        "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='"};
    static const std::vector<std::uint8_t> icon(kIconBytes, 0x80);
    static const EmbeddedAssetData data{files, script_hashes, {}, icon};
    return data;
}

}  // namespace quorin::config
