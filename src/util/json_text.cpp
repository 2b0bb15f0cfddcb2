#include "util/json_text.hpp"

#include "util/utf8.hpp"

namespace quorin::util {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_escaped_control(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u00";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    append_json_string_content(out, text);
    out += '"';
}

void append_json_string_content(std::string& out, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\') {
                out += '\\';
                out += static_cast<char>(byte);
            } else if (byte < 0x20) {
                append_escaped_control(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++pos;
            continue;
        }
        const CodePoint cp = decode_utf8_at(text, pos);
        if (cp.value == kReplacementCharacter && cp.length == 1) {
            append_utf8(out, kReplacementCharacter);
        } else {
            out.append(text.substr(pos, cp.length));
        }
        pos += cp.length;
    }
}

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    append_json_string(out, text);
    return out;
}

}  // namespace quorin::util
