#pragma once
// Whether a reply continues the file on disk. A resumed request is answered by a 206 that
// starts at the offset (append), by a 200 with the whole file (start again from byte 0), or by
// a 416 saying the file is already whole; anything else must not touch the file, and neither
// must a part of another version of the file than the one on disk.
#include <cstdint>
#include <optional>

#include "download/download_record.hpp"
#include "download/http_transport.hpp"

namespace quorin::download {

enum class ReplyFit {
    Append,           // the body continues the file at the offset
    StartOver,        // the body is the whole file: truncate and write from byte 0
    AlreadyComplete,  // the file on disk is the whole file
    OtherVersion,     // a part of another version than the one on disk: ask for the whole file
    Unsuccessful,     // a status outside 200-299
    Mismatch,         // a success status whose body does not continue the file
};

// `version` describes the bytes on disk (its size 0 when unknown); at offset 0 there are none,
// and any version fits.
ReplyFit fit_reply(const ReplyHead& head, std::uint64_t offset, const DownloadRecord& version);

// The size of the whole file as the reply announces it, for a body that starts at `offset`.
std::optional<std::uint64_t> whole_size(const ReplyHead& head, std::uint64_t offset);

}  // namespace quorin::download
