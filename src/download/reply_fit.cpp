#include "download/reply_fit.hpp"

#include <charconv>  // from_chars for the range numbers

namespace quorin::download {

namespace {

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ContentRange> parse_content_range(std::string_view value) {
    if (!value.starts_with("bytes ")) return std::nullopt;
    value.remove_prefix(6);
    auto slash = value.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view span = value.substr(0, slash);
    std::string_view total = value.substr(slash + 1);
    ContentRange range;
    if (total != "*") {
        range.total = number(total);
        if (!range.total) return std::nullopt;
    }
    if (span != "*") {
        auto dash = span.find('-');
        if (dash == std::string_view::npos) return std::nullopt;
        range.first = number(span.substr(0, dash));
        auto last = number(span.substr(dash + 1));
        if (!range.first || !last || *last < *range.first) return std::nullopt;
    }
    return range;
}

ReplyFit fit_reply(const ReplyHead& head, std::uint64_t offset) {
    std::optional<ContentRange> range;
    if (head.content_range) range = parse_content_range(*head.content_range);
    if (head.status == 416) {
        bool whole = offset > 0 && range && !range->first && range->total == offset;
        return whole ? ReplyFit::AlreadyComplete : ReplyFit::Unsuccessful;
    }
    if (head.status < 200 || head.status > 299) return ReplyFit::Unsuccessful;
    if (head.status == 206) {
        return range && range->first == offset ? ReplyFit::Append : ReplyFit::Mismatch;
    }
    if (offset == 0) return ReplyFit::Append;
    return head.status == 200 ? ReplyFit::StartOver : ReplyFit::Mismatch;
}

std::optional<std::uint64_t> whole_size(const ReplyHead& head, std::uint64_t offset) {
    if (head.status == 206) {
        auto range = head.content_range ? parse_content_range(*head.content_range) : std::nullopt;
        if (range && range->total) return range->total;
        if (head.content_length) return offset + *head.content_length;
        return std::nullopt;
    }
    return head.content_length;
}

}  // namespace quorin::download
