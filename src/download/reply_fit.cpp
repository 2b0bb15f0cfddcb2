#include "download/reply_fit.hpp"

#include "net/content_fields.hpp"

namespace quorin::download {

namespace {

std::optional<net::ContentRange> range_of(const ReplyHead& head) {
    return head.content_range ? net::parse_content_range(*head.content_range) : std::nullopt;
}

}  // namespace

ReplyFit fit_reply(const ReplyHead& head, std::uint64_t offset) {
    const std::optional<net::ContentRange> range = range_of(head);
    if (head.status == 416) {
        bool whole = offset > 0 && range && !range->span && range->total == offset;
        return whole ? ReplyFit::AlreadyComplete : ReplyFit::Unsuccessful;
    }
    if (head.status < 200 || head.status > 299) return ReplyFit::Unsuccessful;
    if (head.status == 206) {
        return range && range->span && range->span->first == offset ? ReplyFit::Append
                                                                    : ReplyFit::Mismatch;
    }
    if (offset == 0) return ReplyFit::Append;
    return head.status == 200 ? ReplyFit::StartOver : ReplyFit::Mismatch;
}

std::optional<std::uint64_t> whole_size(const ReplyHead& head, std::uint64_t offset) {
    if (head.status == 206) {
        const std::optional<net::ContentRange> range = range_of(head);
        if (range && range->total) return range->total;
        if (head.content_length) return offset + *head.content_length;
        return std::nullopt;
    }
    return head.content_length;
}

}  // namespace quorin::download
