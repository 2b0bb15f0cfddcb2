#pragma once
// Whether a reply continues the file on disk. A resumed request is answered by a 206 that
// starts at the offset (append), by a 200 with the whole file (start again from byte 0), or by
// a 416 saying the file is already whole; anything else must not touch the file, and neither
// must a part of another version of the file than the one on disk, nor bytes that are not the
// span a partial reply names (an encoding of them, or a body of another length).
#include <cstdint>
#include <optional>
#include <string>

#include "download/download_record.hpp"
#include "download/http_transport.hpp"

namespace quorin::download {

enum class ReplyFit {
    Append,           // the body continues the file at the offset
    StartOver,        // the body is the whole file: truncate and write from byte 0
    AlreadyComplete,  // the file on disk is the whole file
    OtherVersion,     // a part of another version than the one on disk, or a 416 that names
                      // another: ask for the whole file
    NotItsBytes,      // not the bytes of the span it names (an encoding of them, or a body of
                      // another length) of a ranged request: ask for the whole file
    Unsuccessful,     // a status outside 200-299
    Mismatch,         // a success status whose body does not continue the file
};

// `offset` is where the request asked the body to start (0: it asked no range); `version`
// describes the bytes on disk (its size 0 when unknown); at offset 0 there are none, and any
// version fits.
ReplyFit fit_reply(const ReplyHead& head, std::uint64_t offset, const DownloadRecord& version);

// What a worker does with a reply to a request from `offset`, whichever request it was.
struct ReplyVerdict {
    enum class Kind {
        Take,          // the body goes into the file from `start`
        Whole,         // the file on disk is already the whole file
        AskWholeFile,  // nothing of it is written; the whole file is asked for at once
        Failed,        // a failed attempt
    };
    Kind kind;
    ReplyFit fit;
    std::uint64_t start{};  // Take: the offset, or 0 when the body is the whole file anew
    std::string text{};     // AskWholeFile: the line to log; Failed: why the attempt failed
    // AskWholeFile: the reply named another version, so the size and validators known of the
    // one on disk say nothing of the whole file asked for; else they still hold for it.
    bool forgets_version = false;
};

ReplyVerdict judge_reply(const ReplyHead& head, std::uint64_t offset,
                         const DownloadRecord& version);

// The size of the whole file as the reply to a request from `offset` announces it: a 200's
// length, or the total a 206 to a ranged request names. A total of "*" names none, a 206's
// length is of its span only, and an encoded body's length is of the encoding.
std::optional<std::uint64_t> whole_size(const ReplyHead& head, std::uint64_t offset);

// Where the body of a reply the file takes must end, when anything says so: an encoded body
// where its own length says (else where its framing ends it, whatever size the file has),
// any other at `known`, the whole file's size (0: unknown).
std::optional<std::uint64_t> body_end(const ReplyHead& head, std::uint64_t known);

// One past the last byte of a 206's span: where its body ends, which is the file's end only
// when the whole size says so. Nothing for any other reply.
std::optional<std::uint64_t> span_end(const ReplyHead& head);

}  // namespace quorin::download
