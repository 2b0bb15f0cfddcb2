#include "net/validators.hpp"

#include "net/content_fields.hpp"

namespace quorin::net {

Validators validators_of(const ResponseHead& head) {
    return {single_field(head, "etag"), single_field(head, "last-modified")};
}

std::optional<std::string> if_range_value(const Validators& version) {
    if (version.etag && !version.etag->starts_with("W/")) return version.etag;
    return version.last_modified;
}

bool names_another_version(const Validators& known, const Validators& reply) {
    auto differ = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
        return a && b && *a != *b;
    };
    return differ(known.etag, reply.etag) || differ(known.last_modified, reply.last_modified);
}

}  // namespace quorin::net
