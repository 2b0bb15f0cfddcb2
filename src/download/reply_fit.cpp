#include "download/reply_fit.hpp"

#include "net/content_fields.hpp"
#include "net/http_status.hpp"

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

// A partial body is the span's bytes as stored: not an encoding of them, and as long as the
// span (a body without a length is held to the span as it arrives).
bool carries_its_span(const ReplyHead& head, const net::ByteSpan& span) {
    if (head.content_encoding) return false;
    return !head.content_length || *head.content_length == span.last - span.first + 1;
}

}  // namespace

ReplyFit fit_reply(const ReplyHead& head, std::uint64_t offset, const DownloadRecord& version) {
    const std::optional<net::ContentRange> range = range_of(head);
    if (head.status == 416) {
        // Only "bytes */total" to a ranged request says anything of the file: another version's
        // total or validators, or that the bytes on disk are already all of it.
        if (offset == 0 || !range || range->span || !range->total) return ReplyFit::Unsuccessful;
        if (of_another_version(head, range->total, version)) return ReplyFit::OtherVersion;
        return *range->total == offset ? ReplyFit::AlreadyComplete : ReplyFit::Unsuccessful;
    }
    if (head.status < 200 || head.status > 299) return ReplyFit::Unsuccessful;
    const bool ranged = offset > 0;
    // Bytes that are not the file's own are refused like a part of another version: the whole
    // file is asked for next. Without a range asked there is nothing to start over from.
    const ReplyFit not_the_files = ranged ? ReplyFit::NotItsBytes : ReplyFit::Mismatch;
    if (head.status == 206) {
        if (!range || !range->span || range->span->first != offset) return ReplyFit::Mismatch;
        if (!carries_its_span(head, *range->span)) return not_the_files;
        const bool other = ranged && of_another_version(head, whole_size(head, offset), version);
        return other ? ReplyFit::OtherVersion : ReplyFit::Append;
    }
    if (!ranged) return ReplyFit::Append;
    if (head.content_encoding) return not_the_files;
    return head.status == 200 ? ReplyFit::StartOver : ReplyFit::Mismatch;
}

ReplyVerdict judge_reply(const ReplyHead& head, std::uint64_t offset,
                         const DownloadRecord& version) {
    using Kind = ReplyVerdict::Kind;
    const ReplyFit fit = fit_reply(head, offset, version);
    switch (fit) {
        case ReplyFit::Append:
            return {Kind::Take, fit, offset};
        case ReplyFit::StartOver:
            return {Kind::Take, fit, 0};
        case ReplyFit::AlreadyComplete:
            return {Kind::Whole, fit};
        case ReplyFit::OtherVersion:
            return {Kind::AskWholeFile, fit, 0, "服务器上的文件已改变，从头开始下载", true};
        case ReplyFit::NotItsBytes:
            return {Kind::AskWholeFile, fit, 0,
                    "服务器返回的不是所请求范围的原始数据，从头开始下载"};
        case ReplyFit::Unsuccessful:
            return {Kind::Failed, fit, 0, "服务器返回错误状态码: " + net::status_text(head.status)};
        case ReplyFit::Mismatch:
            break;
    }
    std::string text = "服务器返回的数据与续传位置 " + std::to_string(offset) +
                       " 不符: " + net::status_text(head.status);
    if (head.content_range) text += " (Content-Range: " + *head.content_range + ")";
    return {Kind::Failed, fit, 0, std::move(text)};
}

std::optional<std::uint64_t> whole_size(const ReplyHead& head, std::uint64_t offset) {
    if (head.content_encoding) return std::nullopt;
    if (head.status != 206) return head.content_length;
    // A server that answers a request for the whole file with a part of it says nothing
    // trustworthy of the whole.
    if (offset == 0) return std::nullopt;
    const std::optional<net::ContentRange> range = range_of(head);
    return range ? range->total : std::nullopt;
}

std::optional<std::uint64_t> body_end(const ReplyHead& head, std::uint64_t known) {
    // The size the server gave of the file is not the size of an encoding of it.
    if (head.content_encoding) return head.content_length;
    if (known > 0) return known;
    return std::nullopt;
}

std::optional<std::uint64_t> span_end(const ReplyHead& head) {
    if (head.status != 206) return std::nullopt;
    const std::optional<net::ContentRange> range = range_of(head);
    if (!range || !range->span) return std::nullopt;
    return range->span->last + 1;
}

}  // namespace quorin::download
