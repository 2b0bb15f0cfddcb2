#pragma once
// Target file names and paths of download tasks. A name always ends up as one safe component
// inside its folder, whatever the URL or the page sent.
#include <functional>
#include <string>
#include <string_view>

namespace quorin::download {

// The name used when a URL or the page gives nothing usable.
inline constexpr std::string_view kDefaultFileName = "download";

// The last path segment of `url`, without its query and fragment (no percent-decoding).
std::string file_name_from_url(std::string_view url);

// `name` reduced to one safe file-name component: only what follows its last "/" or "\" and
// any drive designator, control characters replaced by "_", and kDefaultFileName in place of
// an empty name, "." or "..".
std::string safe_file_name(std::string_view name);

// `folder` joined with `name`: a "/" between them unless the folder is empty or already ends
// in a separator.
std::string join_path(std::string_view folder, std::string_view name);

// The folder part of `path` (everything before its last separator), empty when it has none.
std::string folder_of(std::string_view path);

// `path` made absolute and lexically normal ("//d/./x" and "/d/x" alike), the form in which
// paths are compared, so that two spellings of one path never count as two files.
std::string normal_path(std::string_view path);

// The copy's name: "{stem}_副本{N}.{ext}" split at the last ".", else "{name}_副本{N}".
std::string copy_file_name(std::string_view name, std::uint32_t number);

// `name` made unique in `folder`: unchanged when `taken` says its path is free, else
// "stem (1).ext", "stem (2).ext" and so on.
std::string unique_file_name(std::string_view folder, std::string_view name,
                             const std::function<bool(const std::string& path)>& taken);

}  // namespace quorin::download
