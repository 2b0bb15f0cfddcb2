#include "multi_thread_downloader/reply_headers.hpp"

#include <algorithm>
#include <charconv>  // from_chars: strict digits, reports overflow

namespace quorin::multi_thread_downloader {

namespace {

bool visible_text(std::string_view value) {
    return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

// Digits only, the whole text, within 64 bits.
std::optional<std::uint64_t> whole_number(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool supports_ranges(const ResponseHead& head) {
    const std::string* value = head.find("accept-ranges");
    return value && visible_text(*value) && value->find("bytes") != std::string::npos;
}

std::uint64_t announced_size(const ResponseHead& head) {
    const std::string* value = head.find("content-length");
    if (!value || !visible_text(*value)) return 0;
    std::string_view text = *value;
    if (text.starts_with('+')) text.remove_prefix(1);
    return whole_number(text).value_or(0);
}

std::optional<ContentRange> parse_content_range(std::string_view value) {
    if (!value.starts_with("bytes ")) return std::nullopt;
    value.remove_prefix(6);
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == value.npos || slash == value.npos || slash < dash) return std::nullopt;
    const auto first = whole_number(value.substr(0, dash));
    const auto last = whole_number(value.substr(dash + 1, slash - dash - 1));
    if (!first || !last || *last < *first) return std::nullopt;
    ContentRange range{.first = *first, .last = *last, .complete_length = std::nullopt};
    const std::string_view length = value.substr(slash + 1);
    if (length != "*") {
        range.complete_length = whole_number(length);
        if (!range.complete_length || *range.complete_length <= *last) return std::nullopt;
    }
    return range;
}

}  // namespace quorin::multi_thread_downloader
