#include "util/value_description.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorin::util {
namespace {

struct DescriptionCase {
    const char* json;
    const char* description;
};

TEST(DescribeJsonValue, NamesEachKindOfValue) {
    const DescriptionCase cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {"false", "boolean `false`"},
        {"7", "integer `7`"},
        {"-1", "integer `-1`"},
        {"-9223372036854775808", "integer `-9223372036854775808`"},
        {"18446744073709551615", "integer `18446744073709551615`"},
        {"18446744073709551616", "floating point `1.8446744073709552e19`"},  // past u64
        {"2.5", "floating point `2.5`"},
        {"3.0", "floating point `3.0`"},
        {"1e3", "floating point `1000.0`"},
        {"1e20", "floating point `1e20`"},
        {"1e-7", "floating point `1e-7`"},
        {R"("3")", R"(string "3")"},
        {R"("")", R"(string "")"},
        {R"("a\"b\\c")", R"(string "a\"b\\c")"},
        {R"("\t\r\n\u0000")", R"(string "\t\r\n\0")"},
        {R"("\u0001\u001b\u007f\u0085")", R"(string "\u{1}\u{1b}\u{7f}\u{85}")"},
        {R"("\b\f")", R"(string "\u{8}\u{c}")"},
        {R"("下载 /é")", R"(string "下载 /é")"},
        {R"("\ud83d\ude00")", "string \"\xF0\x9F\x98\x80\""},
        {"[1, 2]", "sequence"},
        {"[]", "sequence"},
        {R"({"a": 1})", "map"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe_json_value(nlohmann::json::parse(c.json)), c.description) << c.json;
    }
}

}  // namespace
}  // namespace quorin::util
