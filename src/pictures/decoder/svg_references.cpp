#include "pictures/decoder/svg_references.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "util/ascii.hpp"

namespace quorin::pictures {

namespace {

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool is_data_address(std::string_view text) {
    return util::ascii_iequals(trimmed(text).substr(0, 5), "data:");
}

std::string_view text_of(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view{};
}

bool named(const xmlNode* node, std::string_view name) { return text_of(node->name) == name; }

// Whether CSS text refers to a data address: a `url()` (a paint, a filter, a clip, a mask, a
// marker in another document) or an `@import` of a style sheet. Words of other text are no
// address: "data:" counts only where CSS takes an address.
bool css_loads_data(std::string_view css) {
    const std::string lower = util::ascii_lowercase(css);
    for (std::string_view opening : {"url(", "@import"}) {
        for (std::size_t at = lower.find(opening); at != lower.npos;
             at = lower.find(opening, at + 1)) {
            std::string_view rest = std::string_view(lower).substr(at + opening.size());
            while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
            if (rest.starts_with("url(")) rest.remove_prefix(4);
            while (!rest.empty() &&
                   (is_blank(rest.front()) || rest.front() == '"' || rest.front() == '\'')) {
                rest.remove_prefix(1);
            }
            if (rest.starts_with("data:")) return true;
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
            // <?xml-stylesheet href="..."?>: librsvg loads the style sheet it names.
            if (named(node, "xml-stylesheet") &&
                util::ascii_lowercase(content_of(node)).find("data:") != std::string::npos) {
                found.loads_documents = true;
            }
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        const bool shows_raster = named(node, "image") || named(node, "feImage");
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            const std::string value = content_of(reinterpret_cast<xmlNode*>(attribute));
            if (text_of(attribute->name) == "href") {  // href and xlink:href alike
                if (!is_data_address(value)) continue;
                if (shows_raster) {
                    found.pictures.emplace_back(trimmed(value));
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
        std::string reason = error && error->message ? error->message : "libxml2 gave no reason";
        while (!reason.empty() && is_blank(reason.back())) reason.pop_back();
        return fail("an SVG that is no well-formed XML: " + reason);
    }
    SvgReferences found;
    collect(document->children, found);
    return found;
}

}  // namespace quorin::pictures
