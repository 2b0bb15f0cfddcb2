#include "util/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorin::util {
namespace {

struct EscapeCase {
    std::string text;
    std::string json;
};

TEST(JsonString, EscapesQuotesBackslashesAndControlsOnly) {
    const EscapeCase cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(D:\quorin\setup.exe)", R"("D:\\quorin\\setup.exe")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},  // DEL is not a control below U+0020
        {"澜岳应用下载助手", "\"澜岳应用下载助手\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // above U+FFFF, as UTF-8
        {"/ and <script>", R"("/ and <script>")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json);
        EXPECT_EQ(nlohmann::json::parse(c.json).get<std::string>(), c.text);
    }
}

TEST(JsonString, InvalidUtf8BecomesReplacementCharacters) {
    const EscapeCase cases[] = {
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xE6\xBE", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // a cut-off sequence
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json);
        EXPECT_TRUE(nlohmann::json::accept(c.json)) << c.json;
    }
}

}  // namespace
}  // namespace quorin::util
