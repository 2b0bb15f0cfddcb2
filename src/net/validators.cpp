/*
 * Reads the two validators from a head, picks the one a request for the rest can send, and
 * compares a known version with a reply's.
 */
#include "net/validators.hpp"

#include "net/content_fields.hpp"

namespace quorin::net {

Validators validators_of(const ResponseHead& head) {
    return {single_field(head, "etag"), single_field(head, "last-modified")};
}

namespace {

bool has_strong_etag(const Validators& version) {
    return version.etag && !version.etag->starts_with("W/");
}

}  // namespace

std::optional<std::string> if_range_value(const Validators& version) {
    if (has_strong_etag(version)) return version.etag;
    return version.last_modified;
}

bool names_another_version(const Validators& known, const Validators& reply) {
    auto differ = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
        return a && b && *a != *b;
    };
    // With a strong ETag known, a reply that has no ETag but another date gives false, since the
    // dates are not compared here.
    if (has_strong_etag(known)) return differ(known.etag, reply.etag);
    return differ(known.etag, reply.etag) || differ(known.last_modified, reply.last_modified);
}

}  // namespace quorin::net
