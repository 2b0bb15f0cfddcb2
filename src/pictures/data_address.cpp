/*
 * Turns a data address into the bytes it carries. Blanks at both ends are cut first, then the
 * address is split at its first comma: what stands before it says how the payload is written, and
 * what follows is percent-decoded and, if marked so, base64-decoded after that.
 */
#include "pictures/data_address.hpp"

#include <glib.h>  // g_base64_decode_step: skips blanks and stray characters, as browsers do

#include "util/ascii.hpp"
#include "util/percent_decoding.hpp"

namespace quorin::pictures {

namespace {

// The blanks around an address: ASCII ones, whatever the locale says.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim_start(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view trim_end(std::string_view text) {
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string base64_decode(std::string_view text) {
    // Sized for the most the step may write: 8 characters give 8 * 3 / 4 + 3 = 9 bytes of room for
    // at most 6 decoded ones, and the unused rest is cut off below.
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
    return util::ascii_iequals(trim_start(address).substr(0, 5), "data:");
}

std::optional<std::string> data_address_bytes(std::string_view address) {
    address = trim_end(trim_start(address));
    if (!is_data_address(address)) return std::nullopt;
    address.remove_prefix(5);
    const std::size_t comma = address.find(',');
    // An address without a comma gives nothing, while `data:,` gives an empty string.
    if (comma == address.npos) return std::nullopt;
    const std::string type = util::ascii_lowercase(trim_end(address.substr(0, comma)));
    // Percent-decoded as bytes: a payload is binary, never text to mend.
    std::string payload = util::percent_decode(address.substr(comma + 1));
    const std::size_t semicolon = type.rfind(';');
    // Only the last parameter counts: `image/png;base64` is base64, `image/png;base64;x=1` is not.
    const bool base64 = semicolon != type.npos &&
                        trim_start(std::string_view(type).substr(semicolon + 1)) == "base64";
    return base64 ? base64_decode(payload) : payload;
}

}  // namespace quorin::pictures
