#include "multi_thread_downloader/reply_headers.hpp"

#include <gtest/gtest.h>

namespace quorin::multi_thread_downloader {
namespace {

ResponseHead head_with(std::string name, std::string value) {
    ResponseHead head;
    head.status = 200;
    head.headers.emplace_back(std::move(name), std::move(value));
    return head;
}

TEST(SupportsRanges, WantsBytesInVisibleText) {
    const std::pair<const char*, bool> cases[] = {
        {"bytes", true},      {"none", false},   {"Bytes", false}, {"x-bytes-y", true},
        {"bytes\x01", false}, {"\tbytes", true}, {"", false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(supports_ranges(head_with("accept-ranges", value)), expected) << value;
    EXPECT_FALSE(supports_ranges(ResponseHead{}));
}

TEST(AnnouncedSize, IsAStrictUnsigned64BitNumber) {
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"5000000", 5000000},
        {"+12", 12},
        {"0", 0},
        {"", 0},
        {"-1", 0},
        {"12 ", 0},
        {"1e3", 0},
        {"++1", 0},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(announced_size(head_with("content-length", value)), expected) << value;
    EXPECT_EQ(announced_size(ResponseHead{}), 0u);
}

TEST(ParseContentRange, ReadsTheRangeAndTheCompleteLength) {
    const auto full = parse_content_range("bytes 100-199/1000");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->first, 100u);
    EXPECT_EQ(full->last, 199u);
    EXPECT_EQ(full->complete_length, 1000u);

    const auto unknown = parse_content_range("bytes 0-0/*");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->complete_length.has_value());

    for (const char* bad : {"bytes 5-4/10", "bytes 0-9/9", "bytes */10", "items 0-1/2", "bytes 0-1",
                            "bytes -1-2/3", "bytes 0-1/x"})
        EXPECT_FALSE(parse_content_range(bad)) << bad;
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
