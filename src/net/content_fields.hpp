#pragma once
// The two fields that say which bytes a reply carries, read one way for every client:
// Content-Length and Content-Range. Each client applies its own rules to what they give.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/response_head.hpp"

namespace quorin::net {

// The value of a field a response sends at most once, whatever the case of its name: null when
// absent. Copies with the same value count as one; copies that differ give their values joined
// by ", " (the list form of a field sent more than once), which no single value parses as, so
// the answer never depends on which copy came first.
std::optional<std::string> single_field(const ResponseHead& head, std::string_view name);

// One or more decimal digits and nothing else, within 64 bits.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

struct ByteSpan {
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive

    bool operator==(const ByteSpan&) const = default;
};

// "bytes first-last/total", "bytes first-last/*" (total unknown) or "bytes */total" (the answer
// to a range that cannot be satisfied). When both are given, first <= last < total.
struct ContentRange {
    std::optional<ByteSpan> span;        // absent in "bytes */total"
    std::optional<std::uint64_t> total;  // absent in "bytes first-last/*"

    bool operator==(const ContentRange&) const = default;
};

std::optional<ContentRange> parse_content_range(std::string_view value);

// The head's Content-Length and Content-Range: null when absent or not valid.
std::optional<std::uint64_t> content_length(const ResponseHead& head);
std::optional<ContentRange> content_range(const ResponseHead& head);

// The value of a Content-Length the head sends that is no length (not digits, past 64 bits,
// copies that differ); null when it sends none or a valid one. libcurl reads a length past 64
// bits as none and takes whatever arrives before the connection closes for the whole body, so
// a client refuses such a reply instead of reading it.
std::optional<std::string> unreadable_content_length(const ResponseHead& head);

// The text a client's error gives for such a reply.
std::string unreadable_length_text(const std::string& value);

// The Content-Encoding, as sent, of a head whose body is an encoding of the file's bytes: one
// that lists gzip, x-gzip, deflate, br, compress, x-compress or zstd (in any case, copies of the
// field read as one list). Null for any other: none sent, "identity", and tokens that name no
// coding ("none", "binary"), whose bodies are the file's bytes as they are. The clients ask for
// no encoding, so a range of an encoded body is no range of the file.
std::optional<std::string> content_coding(const ResponseHead& head);

}  // namespace quorin::net
