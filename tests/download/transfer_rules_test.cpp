// The small rules a transfer lives by: speed text and window, and whether a reply continues
// the file.
#include <gtest/gtest.h>

#include "download/reply_fit.hpp"
#include "download/speed_meter.hpp"

namespace quorin::download {
namespace {

using namespace std::chrono_literals;

TEST(SpeedText, StepsOf1024WithOneDecimal) {
    struct Case {
        std::uint64_t mean;
        const char* text;
    };
    for (auto [mean, text] :
         {Case{0, "0.0 B/s"}, Case{512, "512.0 B/s"}, Case{1023, "1023.0 B/s"},
          Case{1024, "1.0 KB/s"}, Case{1536, "1.5 KB/s"}, Case{1'048'575, "1024.0 KB/s"},
          Case{1'048'576, "1.0 MB/s"}, Case{1'073'741'824, "1.0 GB/s"},
          Case{5'000'000'000'000, "4656.6 GB/s"}}) {
        EXPECT_EQ(speed_text(mean), text) << mean;
    }
}

TEST(SpeedMeter, UpdatesAt128KiBOr50msAndAveragesTheLastFiveSamples) {
    SpeedMeter meter;
    auto start = std::chrono::steady_clock::time_point{};
    meter.restart(start, 1000);
    EXPECT_FALSE(meter.update(start + 10ms, 1000 + 131'071));
    EXPECT_EQ(meter.update(start + 1s, 1000 + 131'072), "128.0 KB/s");  // from the start
    // Six samples of 1 s: 1 KiB/s five times after one of 128 KiB/s, which then drops out.
    std::uint64_t bytes = 1000 + 131'072;
    std::optional<std::string> text;
    for (int i = 2; i <= 6; ++i)
        text = meter.update(start + std::chrono::seconds(i), bytes += 1024);
    EXPECT_EQ(text, "1.0 KB/s");
    EXPECT_EQ(meter.update(start + 6s + 50ms, bytes), "819.0 B/s");  // (4 × 1024 + 0) / 5
}

TEST(ReplyFit, OnlyAReplyThatContinuesTheFileIsAppended) {
    struct Case {
        int status;
        std::optional<std::string> range;
        std::uint64_t offset;
        ReplyFit fit;
        DownloadRecord on_disk{};  // the version of the bytes on disk
        std::optional<std::string> etag{};
        std::optional<std::uint64_t> length{};
        std::optional<std::string> encoding{};
    };
    const DownloadRecord sized{.url = "", .total_size = 200};
    const DownloadRecord tagged{.url = "", .etag = "\"a\""};
    const Case cases[] = {
        {200, std::nullopt, 0, ReplyFit::Append},
        {204, std::nullopt, 0, ReplyFit::Append},
        {206, "bytes 0-9/10", 0, ReplyFit::Append},
        {206, "bytes 100-199/200", 100, ReplyFit::Append},
        {206, "bytes 100-199/*", 100, ReplyFit::Append},
        {206, "bytes 0-199/200", 100, ReplyFit::Mismatch},
        {206, "bytes 101-199/200", 100, ReplyFit::Mismatch},
        {206, "bytes 100-199/150", 100, ReplyFit::Mismatch},  // ends past the whole it names
        {206, std::nullopt, 100, ReplyFit::Mismatch},
        {206, "bytes */200", 100, ReplyFit::Mismatch},
        {206, "items 100-199/200", 100, ReplyFit::Mismatch},
        {200, std::nullopt, 100, ReplyFit::StartOver},
        {203, std::nullopt, 100, ReplyFit::Mismatch},
        {416, "bytes */100", 100, ReplyFit::AlreadyComplete},
        {416, "bytes */150", 100, ReplyFit::Unsuccessful},
        {416, std::nullopt, 100, ReplyFit::Unsuccessful},
        {416, "bytes */0", 0, ReplyFit::Unsuccessful},
        {503, std::nullopt, 0, ReplyFit::Unsuccessful},
        {302, std::nullopt, 0, ReplyFit::Unsuccessful},
        // A part of another version than the one on disk, by its size or its validator.
        {206, "bytes 100-199/200", 100, ReplyFit::Append, sized},
        {206, "bytes 100-299/300", 100, ReplyFit::OtherVersion, sized},
        {206, "bytes 100-199/*", 100, ReplyFit::Append, sized},  // nothing tells
        {206, "bytes 100-199/200", 100, ReplyFit::Append, tagged, "\"a\""},
        {206, "bytes 100-199/200", 100, ReplyFit::OtherVersion, tagged, "\"b\""},
        {206, "bytes 100-199/200", 100, ReplyFit::OtherVersion, tagged, "W/\"a\""},
        {206, "bytes 0-9/10", 0, ReplyFit::Append, tagged, "\"b\""},  // nothing on disk yet
        {416, "bytes */100", 100, ReplyFit::OtherVersion, tagged, "\"b\""},
        {416, "bytes */100", 100, ReplyFit::OtherVersion, sized},
        // A 416 names another version by a total that is not this version's, or its ETag.
        {416, "bytes */150", 100, ReplyFit::OtherVersion, sized},
        {416, "bytes */150", 100, ReplyFit::OtherVersion, tagged, "\"b\""},
        {416, "bytes */150", 100, ReplyFit::Unsuccessful, tagged, "\"a\""},
        {416, "bytes */200", 100, ReplyFit::Unsuccessful, sized},
        // Bytes that are not the span's own: an encoding of them, or a body of another length.
        {206, "bytes 100-199/200", 100, ReplyFit::Append, {}, {}, 100},
        {206, "bytes 100-199/200", 100, ReplyFit::NotItsBytes, {}, {}, 99},
        {206, "bytes 100-199/200", 100, ReplyFit::NotItsBytes, {}, {}, 101},
        {206, "bytes 0-9/10", 0, ReplyFit::Mismatch, {}, {}, 9},  // no range to start over from
        {206, "bytes 100-199/200", 100, ReplyFit::NotItsBytes, {}, {}, 100, "gzip"},
        {206, "bytes 0-9/10", 0, ReplyFit::Mismatch, {}, {}, 10, "gzip"},
        {200, std::nullopt, 100, ReplyFit::NotItsBytes, {}, {}, 200, "gzip"},
        {200, std::nullopt, 0, ReplyFit::Append, {}, {}, 200, "gzip"},  // kept as sent
    };
    for (const auto& c : cases) {
        ReplyHead head{.status = c.status,
                       .content_length = c.length,
                       .content_range = c.range,
                       .content_encoding = c.encoding,
                       .etag = c.etag};
        EXPECT_EQ(fit_reply(head, c.offset, c.on_disk), c.fit)
            << c.status << " " << c.range.value_or("-") << " " << c.etag.value_or("-") << " "
            << c.length.value_or(0) << " " << c.encoding.value_or("-");
    }
}

TEST(ReplyFit, OnlyAWholeFilesSizeIsTakenForTheFilesSize) {
    struct Case {
        int status;
        std::optional<std::uint64_t> length;
        std::optional<std::string> range;
        std::uint64_t offset;
        std::optional<std::uint64_t> whole;
        std::optional<std::uint64_t> span_end;
    };
    const Case cases[] = {
        {206, 50, "bytes 100-149/150", 100, 150, 150},
        {206, 50, "bytes 100-149/*", 100, std::nullopt, 150},  // a span, not the file
        {206, 100, "bytes 0-99/1000", 0, std::nullopt, 100},   // asked for none
        {206, 100, "bytes 0-99/*", 0, std::nullopt, 100},
        {206, std::nullopt, std::nullopt, 100, std::nullopt, std::nullopt},
        {200, 150, std::nullopt, 0, 150, std::nullopt},
        {200, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt},
        {200, 150, "bytes 0-9/10", 100, 150, std::nullopt},  // a 200 is no span
    };
    for (const auto& c : cases) {
        const ReplyHead head{
            .status = c.status, .content_length = c.length, .content_range = c.range};
        EXPECT_EQ(whole_size(head, c.offset), c.whole) << c.status << " " << c.range.value_or("-");
        EXPECT_EQ(span_end(head), c.span_end) << c.status << " " << c.range.value_or("-");
    }
}

}  // namespace
}  // namespace quorin::download
