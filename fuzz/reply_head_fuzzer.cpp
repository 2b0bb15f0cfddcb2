// Reply heads come from whatever server a download or a catalogue points at. Whatever the bytes,
// the head reader keeps only names that are tokens and values without CR, LF or NUL; an
// accepted Content-Range is a range inside the whole it names; a Content-Length is digits that
// fit in 64 bits, one answer however its copies are ordered, and one sent that is no length is
// told apart from none; nothing depends on the case of a field's name; and the download engine
// continues a file only with a 206 that carries exactly the span from where the file stopped,
// in its own bytes, and takes a whole file's size only from a length or a total it names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/reply_fit.hpp"
#include "download/reply_head.hpp"
#include "fuzz_checks.hpp"
#include "net/content_fields.hpp"
#include "net/response_head.hpp"
#include "util/ascii.hpp"

namespace {

using quorin::fuzz::require;
using quorin::net::ContentRange;
using quorin::net::ResponseHead;
namespace net = quorin::net;
namespace util = quorin::util;

// The input handed over as libcurl does: one line at a time, each with its line end.
ResponseHead read_head(std::string_view bytes) {
    net::HeadParser parser;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::size_t size = end == std::string_view::npos ? bytes.size() : end + 1;
        parser.take(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return parser.head();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The same bytes with the name of every field line (up to its first colon) in another case.
// Status lines and folded lines stay as they are, and so do lines that a change of case could
// make a status line.
std::string with_names_changed(std::string_view bytes, char (*change)(char)) {
    std::string changed(bytes);
    std::size_t start = 0;
    while (start < changed.size()) {
        std::size_t end = changed.find('\n', start);
        if (end == std::string::npos) end = changed.size();
        const std::string_view line = std::string_view(changed).substr(start, end - start);
        if (!line.empty() && !is_blank(line.front()) &&
            !util::ascii_iequals(line.substr(0, 5), "http/")) {
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos)
                std::transform(changed.begin() + static_cast<std::ptrdiff_t>(start),
                               changed.begin() + static_cast<std::ptrdiff_t>(start + colon),
                               changed.begin() + static_cast<std::ptrdiff_t>(start), change);
        }
        start = end + 1;
    }
    return changed;
}

bool is_token(std::string_view text) {
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [&](char c) {
        return util::is_ascii_alpha(c) || util::is_ascii_digit(c) ||
               kMarks.find(c) != std::string_view::npos;
    });
}

// Decimal digits whose value is below 2^64, told from the text alone.
bool fits_in_64_bits(std::string_view digits) {
    if (digits.empty() || !std::ranges::all_of(digits, util::is_ascii_digit)) return false;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits.size() < 20 || (digits.size() == 20 && digits <= "18446744073709551615");
}

// The digits as a number would be written: without leading zeros.
std::string_view without_leading_zeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

void check_length(std::string_view text, std::optional<std::uint64_t> length) {
    if (length) require(without_leading_zeros(text) == std::to_string(*length));
    require(length.has_value() == fits_in_64_bits(text));
}

std::string text_of(const ContentRange& range) {
    std::string text = "bytes ";
    text += range.span ? std::to_string(range.span->first) + "-" + std::to_string(range.span->last)
                       : "*";
    text += "/" + (range.total ? std::to_string(*range.total) : std::string("*"));
    return text;
}

void check_range(const std::optional<ContentRange>& range) {
    if (!range) return;
    require(range->span || range->total);
    if (range->span) require(range->span->first <= range->span->last);
    if (range->span && range->total) require(range->span->last < *range->total);
    require(net::parse_content_range(text_of(*range)) == range);  // written out, it reads back
}

std::vector<std::string_view> copies_of(const ResponseHead& head, std::string_view name) {
    std::vector<std::string_view> copies;
    for (const auto& [key, value] : head.headers)
        if (util::ascii_iequals(key, name)) copies.push_back(value);
    return copies;
}

void check_head(const ResponseHead& head) {
    require(head.status >= 0 && head.status <= 999);
    for (const auto& [name, value] : head.headers) {
        require(is_token(name));
        require(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        require(value.empty() || (!is_blank(value.front()) && !is_blank(value.back())));
        check_range(net::parse_content_range(value));
        check_length(value, net::parse_content_length(value));
    }

    // Copies of Content-Length that agree give their value; any that disagree give none.
    const auto lengths = copies_of(head, "content-length");
    const auto length = net::content_length(head);
    const bool agree = std::ranges::all_of(lengths, [&](auto copy) { return copy == lengths[0]; });
    require(length.has_value() == (!lengths.empty() && agree && fits_in_64_bits(lengths[0])));
    if (length) check_length(lengths[0], length);
    // A length sent that gives none is one a client refuses; no field is no such length.
    require(net::unreadable_content_length(head).has_value() == (!lengths.empty() && !length));
    check_range(net::content_range(head));

    // The order of the copies does not matter.
    ResponseHead reversed = head;
    std::ranges::reverse(reversed.headers);
    require(net::content_length(reversed) == length);
    require(net::unreadable_content_length(reversed) == net::unreadable_content_length(head));
    require(net::content_range(reversed) == net::content_range(head));
    require(net::content_coding(reversed) == net::content_coding(head));
    if (const auto coding = net::content_coding(head))
        require(!coding->empty() && !util::ascii_iequals(*coding, "identity"));
    require(net::single_field(reversed, "content-range") ==
            net::single_field(head, "content-range"));
}

void require_same_answer(const ResponseHead& a, const ResponseHead& b) {
    require(a.status == b.status && a.headers.size() == b.headers.size());
    for (std::size_t i = 0; i < a.headers.size(); ++i) {
        require(util::ascii_iequals(a.headers[i].first, b.headers[i].first));
        require(a.headers[i].second == b.headers[i].second);
    }
    require(net::content_length(a) == net::content_length(b));
    require(net::content_range(a) == net::content_range(b));
    require(net::content_coding(a) == net::content_coding(b));
}

// The engine's reading of the head, at no offset, one byte in and where the head's span begins.
void check_fit(const ResponseHead& head) {
    namespace download = quorin::download;
    const download::ReplyHead reply = download::reply_head_of(head);
    const std::optional<ContentRange> range = net::content_range(head);
    std::vector<std::uint64_t> offsets{0, 1};
    if (range && range->span) offsets.push_back(range->span->first);
    for (const std::uint64_t offset : offsets) {
        const download::ReplyFit fit = download::fit_reply(reply, offset, {});
        if (fit == download::ReplyFit::Append && offset > 0) {
            require(reply.status == 206 && !reply.content_encoding);
            require(range && range->span && range->span->first == offset);
            require(!reply.content_length ||
                    *reply.content_length == range->span->last - range->span->first + 1);
        }
        if (fit == download::ReplyFit::StartOver) require(!reply.content_encoding);
        const std::optional<std::uint64_t> whole = download::whole_size(reply, offset);
        if (whole && reply.status == 206) require(offset > 0 && range && range->total == whole);
        if (whole && reply.status != 206) require(whole == reply.content_length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_range(net::parse_content_range(input));
    check_length(input, net::parse_content_length(input));

    const ResponseHead head = read_head(input);
    check_head(head);
    check_fit(head);
    require_same_answer(head, read_head(with_names_changed(input, util::ascii_lower)));
    require_same_answer(head, read_head(with_names_changed(input, ascii_upper)));
    return 0;
}
