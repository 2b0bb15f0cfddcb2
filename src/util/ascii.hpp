#pragma once
// ASCII-only character classes, case handling and trimming: protocol names, labels and header
// fields never fold or trim other characters, and the C library's would follow the locale.
#include <algorithm>
#include <string>
#include <string_view>

namespace quorin::util {

constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a hex digit of either case; -1 for any other character.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character of an HTTP token (RFC 9110's tchar): methods, field names, media types.
constexpr bool is_http_token_char(char c) {
    return is_ascii_alpha(c) || is_ascii_digit(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

constexpr bool is_http_token(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_http_token_char);
}

// The blanks C's isspace knows in the "C" locale, whatever the program's locale says.
inline constexpr std::string_view kAsciiBlanks = " \t\n\v\f\r";

// `text` without the characters of `blanks` at its start, its end, or both.
constexpr std::string_view trim_ascii_start(std::string_view text,
                                            std::string_view blanks = kAsciiBlanks) {
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text;
}
constexpr std::string_view trim_ascii_end(std::string_view text,
                                          std::string_view blanks = kAsciiBlanks) {
    const std::size_t last = text.find_last_not_of(blanks);
    text.remove_suffix(last == text.npos ? text.size() : text.size() - last - 1);
    return text;
}
constexpr std::string_view trim_ascii(std::string_view text,
                                      std::string_view blanks = kAsciiBlanks) {
    return trim_ascii_end(trim_ascii_start(text, blanks), blanks);
}

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lowercase(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
    return lowered;
}

constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

}  // namespace quorin::util
