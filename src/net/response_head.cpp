#include "net/response_head.hpp"

#include <algorithm>
#include <charconv>  // from_chars for the status code
#include <utility>   // exchange

#include "util/ascii.hpp"

namespace quorin::net {

namespace {

// The blanks around a field's name and value, and around a line's parts.
constexpr std::string_view kLineBlanks = " \t\r\n";

std::string_view trim(std::string_view text) { return util::trim_ascii(text, kLineBlanks); }

// A field value as it is kept: a CR, LF or NUL inside it is read as a space (what a recipient
// must do when it does not refuse the reply), then the blanks around it go.
std::string field_value(std::string_view text) {
    std::string value(text);
    std::ranges::replace_if(
        value, [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return std::string(trim(value));
}

// "HTTP/1.1 206 Partial Content", "HTTP/2 200"; a line that does not parse leaves status 0.
ResponseHead parse_status_line(std::string_view line) {
    ResponseHead head;
    line = trim(line);
    line.remove_prefix(5);  // "HTTP/"
    std::size_t space = line.find(' ');
    head.http_version = std::string(line.substr(0, space));
    if (space == std::string_view::npos) return head;
    std::string_view rest = line.substr(space + 1);
    std::string_view code = rest.substr(0, rest.find(' '));
    if (code.size() == 3 && std::ranges::all_of(code, util::is_ascii_digit))
        std::from_chars(code.data(), code.data() + code.size(), head.status);
    if (code.size() < rest.size()) head.reason = std::string(trim(rest.substr(code.size())));
    return head;
}

}  // namespace

const std::string* ResponseHead::find(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (util::ascii_iequals(key, name)) return &value;
    return nullptr;
}

bool is_interim(const ResponseHead& head) { return head.status >= 100 && head.status < 200; }

bool is_followed_by_libcurl(const ResponseHead& head) {
    return head.status >= 300 && head.status < 400 && head.find("location") != nullptr;
}

HeadLine HeadParser::take(std::string_view line) {
    const bool continues = std::exchange(folding_, false);
    if (line.starts_with("HTTP/")) {
        head_ = parse_status_line(line);
        complete_ = false;
        return HeadLine::Started;
    }
    // Between the blank line and the next status line libcurl hands over the trailer fields of a
    // chunked body: they came after the head was judged, and are no part of it.
    if (complete_) return HeadLine::Ignored;
    if (trim(line).empty()) {
        complete_ = true;
        return HeadLine::Complete;
    }
    if (line.front() == ' ' || line.front() == '\t') {
        // An obsolete folded line continues the value before it, joined by one space; with no
        // field right before it there is nothing it could belong to.
        if (!continues) return HeadLine::Ignored;
        std::string& value = head_.headers.back().second;
        std::string more = field_value(line);
        if (!value.empty() && !more.empty()) value += ' ';
        value += more;
        folding_ = true;
        return HeadLine::Field;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return HeadLine::Ignored;
    std::string_view name = trim(line.substr(0, colon));
    if (!util::is_http_token(name)) return HeadLine::Ignored;
    head_.headers.emplace_back(std::string(name), field_value(line.substr(colon + 1)));
    folding_ = true;
    return HeadLine::Field;
}

}  // namespace quorin::net
