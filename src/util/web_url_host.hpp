#pragma once
// The host part of a special URL: domain (lower-cased, international names to ASCII), IPv4 in any
// of the forms the URL Standard accepts, or a bracketed IPv6 address; serialized as it writes them.
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::util::detail {

Result<std::string> parse_url_host(std::string_view host);

// Appends `byte` to `out`, as "%XX" when `encode` says so.
void percent_encode_byte(std::string& out, unsigned char byte, bool encode);

}  // namespace quorin::util::detail
