#pragma once
// What the downloader reads from reply headers: range support, the size, and the range a
// partial reply carries.
#include <cstdint>
#include <optional>
#include <string_view>

#include "multi_thread_downloader/http_client.hpp"

namespace quorin::multi_thread_downloader {

// "accept-ranges" of visible text that contains "bytes" (case-sensitive).
bool supports_ranges(const ResponseHead& head);

// "content-length" as an unsigned 64-bit number ("+" allowed in front); 0 when missing,
// malformed, too large, or sent more than once with different values.
std::uint64_t announced_size(const ResponseHead& head);

struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::optional<std::uint64_t> complete_length;  // absent for "*"
};

// "bytes 0-499/1234" or "bytes 0-499/*": the range a partial reply carries.
std::optional<ContentRange> parse_content_range(std::string_view value);

}  // namespace quorin::multi_thread_downloader
