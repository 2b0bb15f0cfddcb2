/*
 * Puts JSON values into words for messages. describe_json_value chooses by the stored type:
 * scalars show their value, while arrays, objects and binary data are only named. Strings go
 * through quoted_literal, which escapes one code point at a time.
 */
#include "util/value_description.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "util/float_text.hpp"
#include "util/utf8.hpp"

namespace quorin::util {

namespace {

// Unicode general category Cc: C0 controls, DEL and C1 controls.
bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

void append_quoted_code_point(std::string& out, char32_t cp) {
    switch (cp) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case 0:
            out += "\\0";
            return;
        default:
            break;
    }
    if (is_control(cp)) {
        // Ample room: the largest control character is 0x9F, so the longest result is six
        // characters and the terminator.
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(cp));
        out += escaped;
        return;
    }
    append_utf8(out, cp);
}

// Does not escape the text, so it suits numbers and booleans; strings take quoted_literal instead.
std::string in_backticks(std::string_view kind, std::string_view text) {
    std::string out(kind);
    out += " `";
    out += text;
    out += '`';
    return out;
}

}  // namespace

// Bytes that are not valid UTF-8 come out as U+FFFD, so the result is valid UTF-8 for any input.
std::string quoted_literal(std::string_view text) {
    std::string out = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint cp = decode_utf8_at(text, pos);
        append_quoted_code_point(out, cp.value);
        pos += cp.length;
    }
    out += '"';
    return out;
}

std::string describe_json_value(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::boolean:
            return in_backticks("boolean", value.get<bool>() ? "true" : "false");
        case Type::number_integer:
            return in_backticks("integer", std::to_string(value.get<std::int64_t>()));
        // Read as unsigned because values above the int64_t maximum, such as 18446744073709551615,
        // would not survive the signed read.
        case Type::number_unsigned:
            return in_backticks("integer", std::to_string(value.get<std::uint64_t>()));
        case Type::number_float:
            return in_backticks("floating point", shortest_float(value.get<double>()));
        case Type::string:
            return "string " + quoted_literal(value.get_ref<const std::string&>());
        case Type::array:
            return "sequence";
        case Type::object:
            return "map";
        case Type::binary:
            return "byte array";
        case Type::null:
        case Type::discarded:
            break;
    }
    return "null";
}

}  // namespace quorin::util
