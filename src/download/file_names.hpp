#pragma once
// Target file names and paths of download tasks. A name always ends up as one safe component
// inside its folder, whatever the URL or the page sent: short enough for the file system, and
// never in the form of the record the engine keeps beside a partial file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::download {

// The name used when a URL or the page gives nothing usable.
inline constexpr std::string_view kDefaultFileName = "download";

// The record beside a partial file "name" is ".name.quorin-download" (download_record.hpp).
inline constexpr std::string_view kRecordSuffix = ".quorin-download";

// The longest name a download gets, in bytes: the 255 that the usual file systems take, less
// what the record's temporary name ".name.quorin-download.XXXXXX" adds, so that the record of
// a partial file always fits beside it.
inline constexpr std::size_t kMaxFileNameBytes = 255 - (1 + kRecordSuffix.size() + 7);

// The highest N of "stem (N).ext" tried before a name counts as used up.
inline constexpr std::uint32_t kMaxNameNumber = 999;

// The last path segment of `url`, without its query and fragment (no percent-decoding).
std::string file_name_from_url(std::string_view url);

// True when `name` has the form of a record's name (letter case aside), so that a file by
// that name could be taken for the record of another file.
bool is_record_name(std::string_view name);

// `name` cut to at most `max_bytes` bytes (at least 4), never inside a UTF-8 character, keeping
// its extension unless that is longer than half of `max_bytes`. Unchanged when it fits.
std::string cut_file_name(std::string_view name, std::size_t max_bytes = kMaxFileNameBytes);

// `name` reduced to one safe file-name component: only what follows its last "/" or "\" and
// any drive designator, control characters replaced by "_", kDefaultFileName in place of an
// empty name, "." or "..", cut to kMaxFileNameBytes, and a record's form broken by a "_" in
// place of its leading ".".
std::string safe_file_name(std::string_view name);

// `folder` joined with `name`: a "/" between them unless the folder is empty or already ends
// in a separator.
std::string join_path(std::string_view folder, std::string_view name);

// The folder part of `path` (everything before its last separator), empty when it has none.
std::string folder_of(std::string_view path);

// `path` made absolute and lexically normal ("//d/./x" and "/d/x" alike), the form in which
// paths are compared, so that two spellings of one path never count as two files.
std::string normal_path(std::string_view path);

// The copy's name: "{stem}_副本{N}.{ext}" split at the last ".", else "{name}_副本{N}"; the
// stem is cut so that the name stays within kMaxFileNameBytes.
std::string copy_file_name(std::string_view name, std::uint32_t number);

// Whether something holds a path (true) or it is free (false), or why that cannot be told.
using PathTaken = std::function<Result<bool>(const std::string& path)>;

// `name` made unique in `folder`: unchanged when `taken` says its path is free, else
// "stem (1).ext", "stem (2).ext" and so on up to kMaxNameNumber, the stem cut so that each
// stays within kMaxFileNameBytes. Fails with `taken`'s error, or when every name is taken.
Result<std::string> unique_file_name(std::string_view folder, std::string_view name,
                                     const PathTaken& taken);

}  // namespace quorin::download
