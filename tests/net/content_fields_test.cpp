#include "net/content_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::net {
namespace {

constexpr std::uint64_t kMax = 18446744073709551615ull;

ResponseHead head_with(std::vector<std::pair<std::string, std::string>> headers) {
    ResponseHead head;
    head.status = 206;
    head.headers = std::move(headers);
    return head;
}

TEST(ParseContentLength, IsDigitsOnlyWithin64Bits) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"0", 0},
        {"5000000", 5000000},
        {"007", 7},
        {"18446744073709551615", kMax},
        {"018446744073709551615", kMax},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+12", std::nullopt},  // a sign is a client's own allowance, not the field's
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"42, 42", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(parse_content_length(value), expected) << value;
}

TEST(ParseContentRange, AcceptsOnlyASpanInsideTheWhole) {
    using Span = ByteSpan;
    const std::pair<const char*, std::optional<ContentRange>> cases[] = {
        {"bytes 100-199/1000", ContentRange{Span{100, 199}, 1000}},
        {"bytes 0-0/1", ContentRange{Span{0, 0}, 1}},
        {"bytes 0-9/*", ContentRange{Span{0, 9}, std::nullopt}},
        {"bytes */1000", ContentRange{std::nullopt, 1000}},
        {"bytes */0", ContentRange{std::nullopt, 0}},
        {"bytes 18446744073709551614-18446744073709551614/18446744073709551615",
         ContentRange{Span{kMax - 1, kMax - 1}, kMax}},
        // The last byte is not inside a whole of that size.
        {"bytes 0-9/5", std::nullopt},
        {"bytes 0-9/9", std::nullopt},
        {"bytes 0-0/0", std::nullopt},
        {"bytes 5-3/10", std::nullopt},
        {"bytes 0-18446744073709551616/*", std::nullopt},
        {"bytes 0-1/18446744073709551616", std::nullopt},
        {"bytes */*", std::nullopt},
        {"bytes 0-1", std::nullopt},
        {"bytes -1-2/3", std::nullopt},
        {"bytes 0-1/x", std::nullopt},
        {"bytes  0-1/2", std::nullopt},
        {"bytes 0-1/2, bytes 0-1/3", std::nullopt},
        {"Bytes 0-1/2", std::nullopt},
        {"items 0-1/2", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(parse_content_range(value), expected) << value;
}

TEST(ContentFields, CopiesThatDisagreeGiveNoValueInAnyOrderOrCase) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> length_field;
        std::optional<std::uint64_t> length;
    };
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{{"Content-Length", "42"}}, "42", 42},
        {{{"content-length", "42"}, {"CONTENT-LENGTH", "42"}}, "42", 42},
        {{{"Content-Length", "42"}, {"Content-Length", "43"}}, "42, 43", std::nullopt},
        {{{"Content-Length", "43"}, {"Content-Length", "42"}}, "42, 43", std::nullopt},
        {{{"Content-Length", "42"}, {"X", "1"}, {"content-length", "042"}},
         "042, 42",
         std::nullopt},
        {{{"Content-Length", "x"}}, "x", std::nullopt},
        {{{"Content-Length", "18446744073709551616"}}, "18446744073709551616", std::nullopt},
    };
    for (const Case& c : cases) {
        const ResponseHead head = head_with(c.headers);
        EXPECT_EQ(single_field(head, "Content-Length"), c.length_field);
        EXPECT_EQ(content_length(head), c.length);
        // A field that is there and gives no length makes the reply one to refuse.
        EXPECT_EQ(unreadable_content_length(head), c.length ? std::nullopt : c.length_field);
    }

    const ResponseHead ranges =
        head_with({{"Content-Range", "bytes 5-9/10"}, {"content-range", "bytes 0-4/10"}});
    EXPECT_EQ(single_field(ranges, "content-range"), "bytes 0-4/10, bytes 5-9/10");
    EXPECT_EQ(content_range(ranges), std::nullopt);
    EXPECT_EQ(content_range(head_with({{"CONTENT-RANGE", "bytes 5-9/10"}})),
              (ContentRange{ByteSpan{5, 9}, 10}));
}

// Only a real content coding marks a body as other bytes than the file's: labels that servers
// send for "no coding" and tokens no client knows leave the bytes plain.
TEST(ContentCoding, IsTheFieldOnlyWhenOneOfItsCodingsChangesTheBytes) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> coding;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{{"Content-Encoding", ""}}, std::nullopt},
        {{{"Content-Encoding", "identity"}}, std::nullopt},
        {{{"Content-Encoding", "none"}}, std::nullopt},
        {{{"Content-Encoding", "binary"}}, std::nullopt},
        {{{"Content-Encoding", "NONE"}}, std::nullopt},
        {{{"Content-Encoding", "utf-8"}}, std::nullopt},
        {{{"Content-Encoding", "identity, none , Binary"}}, std::nullopt},
        {{{"Content-Encoding", "gzip"}}, "gzip"},
        {{{"Content-Encoding", "x-gzip"}}, "x-gzip"},
        {{{"Content-Encoding", "deflate"}}, "deflate"},
        {{{"Content-Encoding", "br"}}, "br"},
        {{{"Content-Encoding", "compress"}}, "compress"},
        {{{"Content-Encoding", "x-compress"}}, "x-compress"},
        {{{"Content-Encoding", "zstd"}}, "zstd"},
        {{{"content-encoding", "GZip"}}, "GZip"},
        {{{"Content-Encoding", "gzip, identity"}}, "gzip, identity"},
        {{{"Content-Encoding", " identity,\tBR "}}, " identity,\tBR "},
        {{{"Content-Encoding", ",,deflate,"}}, ",,deflate,"},
        // A list sent as two fields is one list.
        {{{"Content-Encoding", "none"}, {"Content-Encoding", "gzip"}}, "gzip, none"},
        {{{"Content-Encoding", "none"}, {"Content-Encoding", "binary"}}, std::nullopt},
        // A coding is a whole token.
        {{{"Content-Encoding", "gzipped"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const ResponseHead head = head_with(c.headers);
        EXPECT_EQ(content_coding(head), c.coding)
            << (c.headers.empty() ? std::string("(none)") : c.headers.front().second);
    }
}

}  // namespace
}  // namespace quorin::net
