#include "download/reply_fit.hpp"

#include "net/content_fields.hpp"

namespace quorin::download {

namespace {

std::optional<net::ContentRange> range_of(const ReplyHead& head) {
    return head.content_range ? net::parse_content_range(*head.content_range) : std::nullopt;
}

// A reply whose whole file has another size, or whose validators name another version, than
// the file on disk. Without any validator, the size alone tells.
bool of_another_version(const ReplyHead& head, std::optional<std::uint64_t> whole,
                        const DownloadRecord& version) {
    if (version.total_size > 0 && whole && *whole != version.total_size) return true;
    return file_changed(version, 0, head);
}

}  // namespace

ReplyFit fit_reply(const ReplyHead& head, std::uint64_t offset, const DownloadRecord& version) {
    const std::optional<net::ContentRange> range = range_of(head);
    if (head.status == 416) {
        bool whole = offset > 0 && range && !range->span && range->total == offset;
        if (!whole) return ReplyFit::Unsuccessful;
        return of_another_version(head, offset, version) ? ReplyFit::OtherVersion
                                                         : ReplyFit::AlreadyComplete;
    }
    if (head.status < 200 || head.status > 299) return ReplyFit::Unsuccessful;
    if (head.status == 206) {
        if (!range || !range->span || range->span->first != offset) return ReplyFit::Mismatch;
        const bool other =
            offset > 0 && of_another_version(head, whole_size(head, offset), version);
        return other ? ReplyFit::OtherVersion : ReplyFit::Append;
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
