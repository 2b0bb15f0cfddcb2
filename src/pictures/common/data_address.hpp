#pragma once
// The bytes a data address carries ("data:[type][;base64],payload"), as a browser reads them:
// the payload percent-decoded, then base64-decoded when the type says so.
#include <optional>
#include <string>
#include <string_view>

namespace quorin::pictures {

// True for an address of the data scheme (any letter case, leading blanks ignored).
bool is_data_address(std::string_view address);

// The payload's bytes; nothing when the address has no comma to end its type.
std::optional<std::string> data_address_bytes(std::string_view address);

// The media type the address declares, as "type/subtype" in lower case without its parameters,
// read as a browser reads it; nothing when it declares none a browser takes for one (none, or
// one that is no type and subtype of token characters), in which case readers guess the type
// from the bytes.
std::optional<std::string> data_address_media_type(std::string_view address);

}  // namespace quorin::pictures
