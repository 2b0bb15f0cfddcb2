#include "net/content_fields.hpp"

#include <algorithm>
#include <charconv>  // from_chars: reports overflow past 64 bits
#include <vector>

#include "util/ascii.hpp"

namespace quorin::net {

std::optional<std::string> single_field(const ResponseHead& head, std::string_view name) {
    std::vector<const std::string*> distinct;
    for (const auto& field : head.headers) {
        const std::string& text = field.second;
        if (!util::ascii_iequals(field.first, name)) continue;
        if (std::ranges::none_of(distinct, [&](const std::string* seen) { return *seen == text; }))
            distinct.push_back(&text);
    }
    if (distinct.empty()) return std::nullopt;
    // Sorted, so that the joined text is the same whatever order the copies came in.
    std::ranges::sort(distinct, [](const std::string* a, const std::string* b) { return *a < *b; });
    std::string value = *distinct.front();
    for (auto it = distinct.begin() + 1; it != distinct.end(); ++it) value += ", " + **it;
    return value;
}

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
    if (value.empty() || !std::ranges::all_of(value, util::is_ascii_digit)) return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return number;
}

std::optional<ContentRange> parse_content_range(std::string_view value) {
    if (!value.starts_with("bytes ")) return std::nullopt;
    value.remove_prefix(6);
    const auto slash = value.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view span = value.substr(0, slash);
    const std::string_view total = value.substr(slash + 1);
    ContentRange range;
    if (total != "*") {
        range.total = parse_content_length(total);
        if (!range.total) return std::nullopt;
    }
    if (span == "*") {
        // Only a total can follow: "bytes */*" says nothing.
        if (!range.total) return std::nullopt;
        return range;
    }
    const auto dash = span.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = parse_content_length(span.substr(0, dash));
    const auto last = parse_content_length(span.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    // A span that reaches past the end of the whole is no range of it ("bytes 0-9/5").
    if (range.total && *last >= *range.total) return std::nullopt;
    range.span = ByteSpan{.first = *first, .last = *last};
    return range;
}

std::optional<std::uint64_t> content_length(const ResponseHead& head) {
    const std::optional<std::string> value = single_field(head, "content-length");
    return value ? parse_content_length(*value) : std::nullopt;
}

std::optional<std::string> unreadable_content_length(const ResponseHead& head) {
    std::optional<std::string> value = single_field(head, "content-length");
    if (!value || parse_content_length(*value)) return std::nullopt;
    return value;
}

std::string unreadable_length_text(const std::string& value) {
    return "invalid Content-Length: " + value;
}

namespace {

// The codings that turn a file's bytes into other bytes. Any other token ("identity", and the
// "none" or "binary" that servers send to say that nothing was applied) names nothing a client
// could undo, so the bytes are read as they are, like the bytes of a reply without the field.
constexpr std::string_view kContentCodings[] = {"gzip",     "x-gzip",     "deflate", "br",
                                                "compress", "x-compress", "zstd"};

bool is_content_coding(std::string_view token) {
    while (!token.empty() && (token.front() == ' ' || token.front() == '\t'))
        token.remove_prefix(1);
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
    return std::ranges::any_of(kContentCodings, [&](std::string_view coding) {
        return util::ascii_iequals(token, coding);
    });
}

}  // namespace

std::optional<std::string> content_coding(const ResponseHead& head) {
    std::optional<std::string> value = single_field(head, "content-encoding");
    if (!value) return std::nullopt;
    // A list of codings, applied in order: one that changes the bytes is enough.
    std::string_view rest = *value;
    for (;;) {
        const auto comma = rest.find(',');
        if (is_content_coding(rest.substr(0, comma))) return value;
        if (comma == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(comma + 1);
    }
}

std::optional<ContentRange> content_range(const ResponseHead& head) {
    const std::optional<std::string> value = single_field(head, "content-range");
    return value ? parse_content_range(*value) : std::nullopt;
}

}  // namespace quorin::net
