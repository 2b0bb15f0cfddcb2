#pragma once
// What names one version of a file in a reply: its ETag and its Last-Modified date. A client
// that asks for the rest of a file names the version its bytes belong to (If-Range), and takes
// no reply of another version for a part of that file.
#include <optional>
#include <string>

#include "net/response_head.hpp"

namespace quorin::net {

struct Validators {
    std::optional<std::string> etag;  // as sent, a weak one with its "W/"
    std::optional<std::string> last_modified;

    bool operator==(const Validators&) const = default;
};

// The head's ETag and Last-Modified, each null when absent or sent twice with different values.
Validators validators_of(const ResponseHead& head);

// The If-Range that asks for the rest of that version only: its strong ETag, else its date;
// nothing when it has neither (If-Range cannot carry a weak ETag).
std::optional<std::string> if_range_value(const Validators& version);

// True when `reply` names another version than `known`. A strong ETag names one version
// exactly, on every server that sends it: where `known` has one, only the reply's ETag can name
// another (mirrors of one file may differ in their dates). Otherwise an ETag or a date that
// both give and that differ does. A reply that gives neither names no other version.
bool names_another_version(const Validators& known, const Validators& reply);

}  // namespace quorin::net
