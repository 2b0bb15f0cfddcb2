#pragma once
// Turning bytes from the network into text, as the WHATWG Encoding Standard decodes.
#include <optional>
#include <string>
#include <string_view>

#include "util/encoding.hpp"

namespace quorin::util {

// The encoding a Content-Type header value declares through its charset parameter; UTF-8 when the
// header is absent, unparsable, has no charset, or names no known encoding.
Encoding encoding_of_content_type(const std::optional<std::string>& content_type);

// Decodes `bytes` to UTF-8. A byte-order mark at the start (EF BB BF, FF FE, FE FF) overrides
// `encoding` and is removed; every malformed sequence becomes U+FFFD. Never fails.
std::string decode_text(std::string_view bytes, Encoding encoding);

}  // namespace quorin::util
