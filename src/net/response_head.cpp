#include "net/response_head.hpp"

#include <charconv>  // from_chars for the status code

#include "util/ascii.hpp"

namespace quorin::net {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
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
    int status = 0;
    auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
    if (error == std::errc() && end == code.data() + code.size() && code.size() == 3)
        head.status = status;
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
    if (line.starts_with("HTTP/")) {
        head_ = parse_status_line(line);
        complete_ = false;
        return HeadLine::Started;
    }
    if (trim(line).empty()) {
        complete_ = true;
        return HeadLine::Complete;
    }
    if (is_blank(line.front()) && !head_.headers.empty()) {
        // An obsolete folded line continues the value before it, joined by one space.
        std::string& value = head_.headers.back().second;
        if (!value.empty()) value += ' ';
        value += trim(line);
        return HeadLine::Field;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return HeadLine::Ignored;
    head_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                               std::string(trim(line.substr(colon + 1))));
    return HeadLine::Field;
}

}  // namespace quorin::net
