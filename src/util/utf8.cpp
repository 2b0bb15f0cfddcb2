/*
 * Decodes, checks and repairs UTF-8, with decode_utf8_at as the one place that knows the rules.
 * The other readers loop over it and advance by the length it returns, which is at least 1, so
 * they always reach the end.
 */
#include "util/utf8.hpp"

namespace quorin::util {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Any failure consumes just one byte, so decoding resumes at the very next one. E2 82 at the end
// of the text therefore gives two replacement characters.
CodePoint decode_utf8_at(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    char32_t value = 0;
    // Smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacementCharacter, 1};
    }
    if (pos + length > text.size()) return {kReplacementCharacter, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(byte)) return {kReplacementCharacter, 1};
        value = (value << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return {kReplacementCharacter, 1};
    }
    return {value, length};
}

// Does not check its argument: a surrogate or a value past U+10FFFF would produce invalid UTF-8.
// Values from decode_utf8_at never are either.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint point = decode_utf8_at(text, pos);
        // A broken sequence is the only way to a one-byte replacement character.
        if (point.value == kReplacementCharacter && point.length == 1) return false;
        pos += point.length;
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    std::string out;
    // Only a first guess: a bad byte grows from one byte to three.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint point = decode_utf8_at(text, pos);
        append_utf8(out, point.value);
        pos += point.length;
    }
    return out;
}

}  // namespace quorin::util
