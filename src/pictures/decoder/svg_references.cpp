#include "pictures/decoder/svg_references.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <memory>

#include "pictures/common/data_address.hpp"
#include "util/ascii.hpp"

namespace quorin::pictures {

namespace {

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool is_url_break(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// An address as librsvg's URL parser reads it: without the control characters and spaces around
// it, and without a tab or line break anywhere ("da&#9;ta:" is a data address).
std::string url_as_read(std::string_view address) {
    while (!address.empty() && static_cast<unsigned char>(address.front()) <= ' ') {
        address.remove_prefix(1);
    }
    while (!address.empty() && static_cast<unsigned char>(address.back()) <= ' ') {
        address.remove_suffix(1);
    }
    std::string read;
    read.reserve(address.size());
    for (char c : address) {
        if (!is_url_break(c)) read.push_back(c);
    }
    return read;
}

// Whether text that starts with an address (and may go on past it) starts with a data address,
// as the URL parser reads it.
bool starts_with_data_address(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    std::string scheme;
    for (; at < text.size() && scheme.size() < 5; ++at) {
        if (!is_url_break(text[at])) scheme.push_back(text[at]);
    }
    return is_data_address(scheme);
}

std::string_view text_of(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view{};
}

bool named(const xmlNode* node, std::string_view name) { return text_of(node->name) == name; }

bool is_css_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Decodes the escape whose backslash is before `at` onto `read`; where the text after it goes on.
std::size_t decode_escape(std::string_view css, std::size_t at, std::string& read, bool in_string) {
    if (at == css.size()) return at;
    if (css[at] == '\n' || css[at] == '\r' || css[at] == '\f') {
        if (in_string) return css.substr(at, 2) == "\r\n" ? at + 2 : at + 1;  // a line goes on
        read.push_back('\\');  // no escape: the break is read as it is
        return at;
    }
    if (util::hex_digit_value(css[at]) < 0) {
        read.push_back(css[at]);
        return at + 1;
    }
    std::uint32_t code_point = 0;
    std::size_t end = at;
    while (end < css.size() && end - at < 6 && util::hex_digit_value(css[end]) >= 0) {
        code_point = code_point * 16 + std::uint32_t(util::hex_digit_value(css[end++]));
    }
    // Only ASCII is looked for: any other character stands as one that is none of it.
    read.push_back(code_point > 0 && code_point < 0x80 ? char(code_point) : '\x7F');
    if (css.substr(end, 2) == "\r\n") return end + 2;  // one blank after the digits ends them
    if (end < css.size() && is_css_blank(css[end])) return end + 1;
    return end;
}

// CSS as librsvg's CSS parser reads its words: comments dropped ("@import/**/'...'"), escapes
// decoded ("\75rl(" is "url(", "d\61ta:" is "data:"), strings kept with their quotes.
std::string css_as_read(std::string_view css) {
    std::string read;
    read.reserve(css.size());
    char quote = 0;  // the quote of the string the text is in
    for (std::size_t at = 0; at < css.size();) {
        const char c = css[at];
        if (!quote && css.substr(at, 2) == "/*") {
            const std::size_t end = css.find("*/", at + 2);
            at = end == css.npos ? css.size() : end + 2;
            continue;
        }
        if (c == '\\') {
            at = decode_escape(css, at + 1, read, quote != 0);
            continue;
        }
        if (quote && (c == quote || c == '\n' || c == '\r' || c == '\f')) {
            quote = 0;  // the string's end, or a string cut by a line break
        } else if (!quote && (c == '"' || c == '\'')) {
            quote = c;
        }
        read.push_back(c);
        ++at;
    }
    return read;
}

// Whether CSS text refers to a data address: a `url()` (a paint, a filter, a clip, a mask, a
// marker in another document) or an `@import` of a style sheet. Words of other text are no
// address: "data:" counts only where CSS takes an address.
bool css_loads_data(std::string_view css) {
    const std::string lower = util::ascii_lowercase(css_as_read(css));
    for (std::string_view opening : {"url(", "@import"}) {
        for (std::size_t at = lower.find(opening); at != lower.npos;
             at = lower.find(opening, at + 1)) {
            std::string_view rest = std::string_view(lower).substr(at + opening.size());
            rest = util::trim_ascii(rest);
            if (rest.starts_with("url(")) rest.remove_prefix(4);
            while (!rest.empty() && (static_cast<unsigned char>(rest.front()) <= ' ' ||
                                     rest.front() == '"' || rest.front() == '\'')) {
                rest.remove_prefix(1);
            }
            if (starts_with_data_address(rest)) return true;
        }
    }
    return false;
}

std::string content_of(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(text_of(content));
    xmlFree(content);
    return text;
}

void collect(xmlNode* node, SvgReferences& found) {
    for (; node; node = node->next) {
        if (node->type == XML_PI_NODE) {
            // <?xml-stylesheet href="..."?>: librsvg loads the style sheet it names, reading
            // the instruction's words as attributes, their references decoded.
            if (named(node, "xml-stylesheet")) {
                const std::string words = url_as_read(content_of(node));
                if (words.find('&') != words.npos ||
                    util::ascii_lowercase(words).find("data:") != words.npos) {
                    found.loads_documents = true;
                }
            }
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        const bool shows_raster = named(node, "image") || named(node, "feImage");
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            const std::string value = content_of(reinterpret_cast<xmlNode*>(attribute));
            if (text_of(attribute->name) == "href") {  // href and xlink:href alike
                if (!starts_with_data_address(value)) continue;
                if (shows_raster) {
                    found.pictures.push_back(url_as_read(value));
                } else {
                    found.loads_documents = true;
                }
            } else if (css_loads_data(value)) {  // style="..." and presentation attributes
                found.loads_documents = true;
            }
        }
        if (named(node, "style") && css_loads_data(content_of(node))) found.loads_documents = true;
        collect(node->children, found);
    }
}

xmlParserInputPtr refuse_external_resource(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

}  // namespace

void forbid_external_xml_resources() { xmlSetExternalEntityLoader(refuse_external_resource); }

Result<SvgReferences> svg_references(std::string_view svg) {
    // Entities are expanded as librsvg expands them; none is read from outside the document.
    std::unique_ptr<xmlDoc, DocumentFree> document(
        xmlReadMemory(svg.data(), int(svg.size()), nullptr, nullptr,
                      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) {
        const xmlError* error = xmlGetLastError();
        const char* reason = error && error->message ? error->message : "libxml2 gave no reason";
        return fail("an SVG that is no well-formed XML: " + std::string(util::trim_ascii(reason)));
    }
    SvgReferences found;
    collect(document->children, found);
    return found;
}

}  // namespace quorin::pictures
