/*
 * Finds the data addresses in an SVG by searching its text for "data:" instead of parsing the XML.
 * A document containing "<!entity" in any letter case is turned away first. For the rest,
 * references are resolved before the search, so that an address spelled partly in them is still
 * matched.
 */
#include "pictures/svg_embedded_pictures.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>  // from_chars for a character reference's number

#include "util/utf8.hpp"

namespace quorin::pictures {

namespace {

// Only `text` is lowered, so `word` must be given in lower case.
bool contains_case_blind(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != text.end();
}

// The text with XML's character references and predefined entities replaced by what they stand
// for; any other '&' stays as it is.
std::string resolve_references(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string resolved;
    resolved.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            resolved.push_back(text[i]);
            continue;
        }
        // The result of a replacement is not read again: "&amp;lt;" gives "&lt;", not "<".
        const std::string_view rest = text.substr(i + 1);
        const std::size_t end = rest.find(';');
        bool replaced = false;
        if (rest.starts_with('#') && end != rest.npos) {
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            const std::string_view digits = rest.substr(hex ? 2 : 1, end - (hex ? 2 : 1));
            // For "&#x64;ata:" the digits are "64", read in base 16 as 100, which is 'd'. An empty
            // number, a stray character or a value past 32 bits leaves the '&' as it stands.
            std::uint32_t code = 0;
            auto [stop, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (error == std::errc() && stop == digits.data() + digits.size() && !digits.empty()) {
                util::append_utf8(resolved, static_cast<char32_t>(code));
                i += end + 1;
                replaced = true;
            }
        }
        for (const auto& [name, character] : kPredefined) {
            if (!replaced && rest.starts_with(name)) {
                resolved.push_back(character);
                i += name.size();
                replaced = true;
            }
        }
        if (!replaced) resolved.push_back('&');
    }
    return resolved;
}

}  // namespace

std::optional<std::vector<std::string>> embedded_data_addresses(std::string_view svg) {
    if (contains_case_blind(svg, "<!entity")) return std::nullopt;
    const std::string text = resolve_references(svg);
    // Lowered byte for byte, so a position found here is also the position in `text`, from which
    // the address is cut in its own letter case.
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> addresses;
    for (std::size_t at = lower.find("data:"); at != lower.npos; at = lower.find("data:", at)) {
        // An attribute's value ends at its quote, a style's url() at its parenthesis.
        std::size_t end = text.find_first_of("\"')<>", at);
        if (end == text.npos) end = text.size();
        addresses.emplace_back(text.substr(at, end - at));
        // Moves on by at least the length of "data:"; a second "data:" inside the same value stays
        // part of the first address.
        at = end;
    }
    return addresses;
}

}  // namespace quorin::pictures
