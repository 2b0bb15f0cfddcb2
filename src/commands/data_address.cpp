#include "commands/data_address.hpp"

#include <glib.h>  // g_base64_decode_step: skips blanks and stray characters, as browsers do

#include <algorithm>
#include <cctype>

namespace quorin::commands {

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trim_start(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view trim_end(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent-decodes without touching the bytes: a payload is binary, never text to mend. A '%'
// without two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? hex_digit(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
        if (low < 0) {
            bytes.push_back(text[i]);
            continue;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

std::string base64_decode(std::string_view text) {
    std::string bytes(text.size() * 3 / 4 + 3, '\0');
    gint state = 0;
    guint save = 0;
    const gsize written = g_base64_decode_step(
        text.data(), text.size(), reinterpret_cast<guchar*>(bytes.data()), &state, &save);
    bytes.resize(written);
    return bytes;
}

}  // namespace

bool is_data_address(std::string_view address) {
    return lower(trim_start(address).substr(0, 5)) == "data:";
}

std::optional<std::string> data_address_bytes(std::string_view address) {
    address = trim_end(trim_start(address));
    if (!is_data_address(address)) return std::nullopt;
    address.remove_prefix(5);
    const std::size_t comma = address.find(',');
    if (comma == address.npos) return std::nullopt;
    const std::string type = lower(trim_end(address.substr(0, comma)));
    std::string payload = percent_decode(address.substr(comma + 1));
    const std::size_t semicolon = type.rfind(';');
    const bool base64 = semicolon != type.npos &&
                        trim_start(std::string_view(type).substr(semicolon + 1)) == "base64";
    return base64 ? base64_decode(payload) : payload;
}

}  // namespace quorin::commands
