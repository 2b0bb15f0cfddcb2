#include "pictures/common/data_address.hpp"

#include <glib.h>  // g_base64_decode_step: skips blanks and stray characters, as browsers do

#include <algorithm>

#include "util/ascii.hpp"
#include "util/percent_decoding.hpp"

namespace quorin::pictures {

namespace {

// A data address's two parts: its type (its media type, its parameters, perhaps ";base64"),
// between "data:" and the first comma, and its payload after that comma.
struct Parts {
    std::string_view type;
    std::string_view payload;
};

std::optional<Parts> parts_of(std::string_view address) {
    address = util::trim_ascii(address);
    if (!util::ascii_iequals(address.substr(0, 5), "data:")) return std::nullopt;
    address.remove_prefix(5);
    const std::size_t comma = address.find(',');
    if (comma == address.npos) return std::nullopt;
    return Parts{address.substr(0, comma), address.substr(comma + 1)};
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
    return util::ascii_iequals(util::trim_ascii_start(address).substr(0, 5), "data:");
}

std::optional<std::string> data_address_bytes(std::string_view address) {
    const std::optional<Parts> parts = parts_of(address);
    if (!parts) return std::nullopt;
    const std::string type = util::ascii_lowercase(util::trim_ascii_end(parts->type));
    // Percent-decoded as bytes: a payload is binary, never text to mend.
    std::string payload = util::percent_decode(parts->payload);
    const std::size_t semicolon = type.rfind(';');
    const bool base64 =
        semicolon != type.npos &&
        util::trim_ascii_start(std::string_view(type).substr(semicolon + 1)) == "base64";
    return base64 ? base64_decode(payload) : payload;
}

std::optional<std::string> data_address_media_type(std::string_view address) {
    const std::optional<Parts> parts = parts_of(address);
    if (!parts) return std::nullopt;
    std::string_view type = util::trim_ascii(parts->type);
    // ";base64" ends the type part, blanks allowed before its semicolon.
    if (util::ascii_iequals(type.substr(type.size() - std::min<std::size_t>(type.size(), 6)),
                            "base64")) {
        const std::string_view before = util::trim_ascii_end(type.substr(0, type.size() - 6));
        if (before.ends_with(';')) type = before.substr(0, before.size() - 1);
    }
    const std::size_t slash = type.find('/');
    if (slash == type.npos) return std::nullopt;
    const std::string_view main_type = util::trim_ascii_start(type.substr(0, slash));
    const std::string_view subtype =
        util::trim_ascii_end(type.substr(slash + 1, type.find(';') - slash - 1));
    if (!util::is_http_token(main_type) || !util::is_http_token(subtype)) return std::nullopt;
    return util::ascii_lowercase(main_type) + "/" + util::ascii_lowercase(subtype);
}

}  // namespace quorin::pictures
