#pragma once
// The record the engine keeps beside a file it is downloading: the URL the bytes come from and
// what the server said of the file (its size, its validators). It proves, after a restart,
// that a partial file is this engine's download of that URL; a file without a record naming
// the URL is somebody else's. The record goes when the download completes.
//
// A record vouches only for the very file it was written for: it holds that file's device,
// inode and, where the file system keeps one, birth time, so the file is still the one it
// describes however far the engine wrote it since (a crash leaves it longer than its record
// last said), and a file made at its path later is not. Where the file system keeps no birth
// time, the file must also have the size and modification time the record holds. So a record
// that something else put there (a download named like a record, a server's body, another
// program) or that an older file left behind hands over nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "download/file_identity.hpp"
#include "download/http_transport.hpp"
#include "util/result.hpp"

namespace quorin::download {

struct DownloadRecord {
    std::string url;
    std::uint64_t total_size = 0;  // 0: the server announced none
    std::optional<std::string> etag{};
    std::optional<std::string> last_modified{};
    // The Content-Encoding of the bytes on disk (gzip, br, ...); none: the file's own bytes. An
    // encoding's bytes are no prefix of the file, so no range continues them.
    std::optional<std::string> content_encoding{};

    bool operator==(const DownloadRecord&) const = default;
};

// The record of a download of `url` whose file, as far as the server tells, is `head`'s, and
// whose bytes are those of `head`'s body.
DownloadRecord record_of(const std::string& url, std::uint64_t total_size, const ReplyHead& head);

// ".{name}.quorin-download" beside `file_path`.
std::string record_path(const std::string& file_path);

// The record beside `file_path`; nothing when there is none, what lies there is no record, or
// it was written for another file than the one now at `file_path`.
std::optional<DownloadRecord> read_record(const std::string& file_path);

// The same for `file`, wherever it stands now (a file on its way to deletion is under another
// name): nothing when the record beside `file_path` was written for another file.
std::optional<DownloadRecord> read_record_of(const std::string& file_path,
                                             const FileIdentity& file);

// Replaces the record beside `file_path` at once (a temporary file renamed over it), so that
// it is never found half written. It describes `file`, the identity the writer takes from its
// own descriptor (its size matters where the file system keeps no birth times), so it is
// written again whenever the engine stops writing that file; and only while `file` is the
// file at `file_path`. Fails with the system's text, or when another file (or none) stands
// there.
Result<void> write_record(const std::string& file_path, const FileIdentity& file,
                          const DownloadRecord& record);

// Removes the record beside `file_path`, if there is one.
void remove_record(const std::string& file_path);

// The value of If-Range for continuing the file: its strong ETag, else its Last-Modified
// date; nothing when the server gave neither (a weak ETag cannot be used).
std::optional<std::string> if_range_validator(const DownloadRecord& record);

// True when what the server says now of the file (`total_size`, 0 when unknown, and the
// validators of `head`) shows that it is no longer the file the record describes.
bool file_changed(const DownloadRecord& record, std::uint64_t total_size, const ReplyHead& head);

}  // namespace quorin::download
