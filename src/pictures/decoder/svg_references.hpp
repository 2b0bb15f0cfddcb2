#pragma once
// What an SVG document makes librsvg load besides itself, found as librsvg finds it: the
// document is parsed by libxml2, the parser librsvg reads it with, so that character references
// and the document's own entities are what librsvg sees, and only the places librsvg loads from
// count. librsvg loads nothing from a file or the network for a document that has no base
// address (ours never has one), but it does load data addresses: an `<image>` or `<feImage>`
// decodes the raster one holds at its full size, whatever size it is shown at; any other
// reference (a `<use>`, a paint or a filter by `url()`, a style sheet, an included file)
// loads another document. An address is read as librsvg's URL parser reads it (a tab or line
// break inside it dropped), CSS as its CSS parser reads it (comments dropped, escapes decoded).
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace quorin::pictures {

struct SvgReferences {
    // The data addresses of the rasters the document shows, in document order.
    std::vector<std::string> pictures;
    // One data address that loads another document, when the document has one.
    bool loads_documents = false;
};

// The references of a well-formed document; the parser's reason for one that is not.
Result<SvgReferences> svg_references(std::string_view svg);

// Keeps the XML parser from reading any file or address (an external entity, a DTD): set once
// before any document is parsed.
void forbid_external_xml_resources();

}  // namespace quorin::pictures
