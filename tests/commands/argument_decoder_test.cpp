/*
 * Checks how decode_arguments turns a command's payload into typed values, or into one error text
 * that names the key and the command. A table runs payloads of a single key through the argument
 * kinds; the later tests cover several keys at once, exact key names, the order of failures and a
 * payload of raw bytes. Errors are compared as whole strings, so a change of wording in the
 * decoder shows up here. Decoded values are read back by their position in the spec array, not by
 * key.
 */
#include "commands/argument_decoder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorin::commands {
namespace {

using Kind = ArgumentKind;

// The null pointers keep two cases apart that are easily confused: the JSON text null and a member
// that is not there. For Text the first is a wrong type and the second a missing key, while
// OptionalText accepts both.
struct KindCase {
    Kind kind;
    const char* value;   // the member's JSON text; nullptr: the member is missing
    const char* reason;  // nullptr: accepted
};

std::string rejection(const char* reason) {
    return std::string("invalid args `k` for command `c`: ") + reason;
}

TEST(DecodeArgument, EveryKindAgainstEveryKindOfValue) {
    // A value of the wrong sort is an `invalid type`, an integer out of range an `invalid value`.
    // For U32, 4294967295 (2^32 - 1) passes and 4294967296 is out of range, but 3.0 fails by type
    // although it is whole, because the parser holds it as a float; 1e3 does too and is printed as
    // 1000.0. For U64, 18446744073709551616 (2^64) fits no integer of the parser, becomes a double
    // and so fails by type, not by range.
    const KindCase cases[] = {
        {Kind::Text, R"("")", nullptr},
        {Kind::Text, R"(" 下载 ")", nullptr},
        {Kind::Text, nullptr, "command c missing required key k"},
        {Kind::Text, "null", "invalid type: null, expected a string"},
        {Kind::Text, "true", "invalid type: boolean `true`, expected a string"},
        {Kind::Text, "7", "invalid type: integer `7`, expected a string"},
        {Kind::Text, "-7", "invalid type: integer `-7`, expected a string"},
        {Kind::Text, "2.5", "invalid type: floating point `2.5`, expected a string"},
        {Kind::Text, "[]", "invalid type: sequence, expected a string"},
        {Kind::Text, "{}", "invalid type: map, expected a string"},
        {Kind::OptionalText, R"("x")", nullptr},
        {Kind::OptionalText, "null", nullptr},
        {Kind::OptionalText, nullptr, nullptr},
        {Kind::OptionalText, "0", "invalid type: integer `0`, expected a string"},
        {Kind::OptionalText, "false", "invalid type: boolean `false`, expected a string"},
        {Kind::U32, "0", nullptr},
        {Kind::U32, "4294967295", nullptr},
        {Kind::U32, "4294967296", "invalid value: integer `4294967296`, expected u32"},
        {Kind::U32, "-1", "invalid value: integer `-1`, expected u32"},
        {Kind::U32, "2.5", "invalid type: floating point `2.5`, expected u32"},
        {Kind::U32, "3.0", "invalid type: floating point `3.0`, expected u32"},
        {Kind::U32, "1e3", "invalid type: floating point `1000.0`, expected u32"},
        {Kind::U32, R"("3")", R"(invalid type: string "3", expected u32)"},
        {Kind::U32, "null", "invalid type: null, expected u32"},
        {Kind::U32, nullptr, "command c missing required key k"},
        {Kind::U64, "18446744073709551615", nullptr},
        {Kind::U64, "-1", "invalid value: integer `-1`, expected u64"},
        {Kind::U64, "-9223372036854775808",
         "invalid value: integer `-9223372036854775808`, expected u64"},
        {Kind::U64, "18446744073709551616",
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {Kind::U64, "true", "invalid type: boolean `true`, expected u64"},
        {Kind::U64, "[1]", "invalid type: sequence, expected u64"},
        {Kind::Usize, "0", nullptr},
        {Kind::Usize, "100", nullptr},
        {Kind::Usize, "18446744073709551615", nullptr},
        {Kind::Usize, "-1", "invalid value: integer `-1`, expected usize"},
        {Kind::Usize, R"({"n": 1})", "invalid type: map, expected usize"},
    };
    for (const auto& c : cases) {
        nlohmann::json arguments = nlohmann::json::object();
        // For a null value the object stays empty, so the decoder finds no k at all.
        if (c.value != nullptr) arguments["k"] = nlohmann::json::parse(c.value);
        const ArgumentSpec spec[] = {{"k", c.kind}};
        auto result = decode_arguments("c", shell::InvokePayload(arguments), spec);
        const std::string label = std::string(c.value ? c.value : "<missing>");
        if (c.reason == nullptr) {
            // What is streamed after a gtest check is evaluated only when the check fails, so
            // error() is not called on an accepted result.
            EXPECT_TRUE(result.ok()) << label << ": " << result.error();
        } else {
            // This check is fatal: a value wrongly accepted ends the test, and the cases after it
            // in the table do not run.
            ASSERT_FALSE(result.ok()) << label;
            EXPECT_EQ(result.error(), rejection(c.reason)) << label;
        }
    }
}

TEST(DecodeArguments, DecodedValuesKeepTheirKinds) {
    const ArgumentSpec specs[] = {{"url", Kind::Text},
                                  {"fileName", Kind::OptionalText},
                                  {"downloadPath", Kind::OptionalText},
                                  {"copyCount", Kind::U32}};
    // The empty url has to come back as an empty string and the null fileName as no value. No spec
    // names appId, and it is ignored rather than refused. The doubled backslash is JSON's escape
    // for one, so the path decodes to a single backslash.
    const auto arguments = nlohmann::json::parse(
        R"({"url": "", "fileName": null, "downloadPath": "D:\\dl", "copyCount": 0, "appId": 9})");
    auto result = decode_arguments("c", shell::InvokePayload(arguments), specs);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->text(0), "");
    EXPECT_EQ(result->optional_text(1), std::nullopt);
    EXPECT_EQ(result->optional_text(2), std::optional<std::string>(R"(D:\dl)"));
    EXPECT_EQ(result->integer(3), 0u);
}

TEST(DecodeArguments, KeysMatchExactlyAndOnlyTheFirstFailureIsReported) {
    const ArgumentSpec specs[] = {
        {"url", Kind::Text}, {"fileName", Kind::OptionalText}, {"copyCount", Kind::U32}};
    struct OrderCase {
        const char* arguments;
        const char* error;  // nullptr: accepted with fileName absent
    };
    // Specs are checked in array order and the first failure ends the decoding. When url, fileName
    // and copyCount are all wrong, only url is named; with url right it is fileName, and with
    // fileName left out it is copyCount.
    const OrderCase cases[] = {
        {R"({"url": "u", "file_name": "x", "copyCount": 1})", nullptr},
        {R"({"URL": "u", "copyCount": 1})",
         "invalid args `url` for command `c`: command c missing required key url"},
        {R"({"url": 1, "fileName": 2, "copyCount": -1})",
         "invalid args `url` for command `c`: invalid type: integer `1`, expected a string"},
        {R"({"url": "u", "fileName": 2, "copyCount": -1})",
         "invalid args `fileName` for command `c`: invalid type: integer `2`, expected a string"},
        {R"({"url": "u", "copyCount": -1})",
         "invalid args `copyCount` for command `c`: invalid value: integer `-1`, expected u32"},
        // Arguments that are not an object have no members.
        {R"(["u", "f", 1])",
         "invalid args `url` for command `c`: command c missing required key url"},
        {"null", "invalid args `url` for command `c`: command c missing required key url"},
        {R"("u")", "invalid args `url` for command `c`: command c missing required key url"},
    };
    for (const auto& c : cases) {
        auto result =
            decode_arguments("c", shell::InvokePayload(nlohmann::json::parse(c.arguments)), specs);
        if (c.error == nullptr) {
            ASSERT_TRUE(result.ok()) << c.arguments << ": " << result.error();
            // Shows that file_name was not taken for fileName: the call passes because that key is
            // optional, and its value is still absent.
            EXPECT_EQ(result->optional_text(1), std::nullopt);
        } else {
            ASSERT_FALSE(result.ok()) << c.arguments;
            EXPECT_EQ(result.error(), c.error);
        }
    }
}

TEST(DecodeArguments, RawBytesRejectEveryReadAndPassCommandsWithoutArguments) {
    // The two bytes spell an empty JSON object, which an optional key would accept. The error
    // expected below therefore shows that the bytes are not parsed as JSON.
    const shell::InvokePayload raw = shell::RawBytes{{'{', '}'}};
    const ArgumentSpec optional[] = {{"fileName", Kind::OptionalText}};
    auto result = decode_arguments("create_download_task", raw, optional);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "invalid args `fileName` for command `create_download_task`: command "
              "create_download_task expected a value for key fileName but the IPC call used a "
              "bytes payload");
    // With no specs nothing is read from the payload, so its form does not matter.
    EXPECT_TRUE(decode_arguments("get_download_tasks", raw, {}).ok());
}

}  // namespace
}  // namespace quorin::commands
