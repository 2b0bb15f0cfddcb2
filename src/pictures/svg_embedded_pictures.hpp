#pragma once
// The pictures an SVG document holds inside itself. librsvg decodes a raster that an SVG embeds
// as a data address (an `<image>`, a pattern's fill, an included document) at its full size,
// whatever size it is shown at: a small SVG can so carry a raster that decodes into gigabytes.
// They are found in the text as the XML parser will read it (character references resolved),
// so that each can be checked before librsvg sees the document.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::pictures {

// Every data address in the document, in order; nothing for a document that declares entities
// of its own (their text is not known until the parser expands them).
std::optional<std::vector<std::string>> embedded_data_addresses(std::string_view svg);

}  // namespace quorin::pictures
