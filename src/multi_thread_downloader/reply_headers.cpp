#include "multi_thread_downloader/reply_headers.hpp"

#include <algorithm>

#include "net/content_fields.hpp"

namespace quorin::multi_thread_downloader {

namespace {

bool visible_text(std::string_view value) {
    return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

}  // namespace

bool supports_ranges(const ResponseHead& head) {
    const std::string* value = head.find("accept-ranges");
    return value && visible_text(*value) && value->find("bytes") != std::string::npos;
}

std::uint64_t announced_size(const ResponseHead& head) {
    const std::optional<std::string> value = net::single_field(head, "content-length");
    if (!value) return 0;
    std::string_view text = *value;
    if (text.starts_with('+')) text.remove_prefix(1);
    return net::parse_content_length(text).value_or(0);
}

std::optional<ContentRange> parse_content_range(std::string_view value) {
    const std::optional<net::ContentRange> range = net::parse_content_range(value);
    if (!range || !range->span) return std::nullopt;
    return ContentRange{
        .first = range->span->first, .last = range->span->last, .complete_length = range->total};
}

}  // namespace quorin::multi_thread_downloader
