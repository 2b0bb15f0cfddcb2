#include "download/file_names.hpp"

#include <algorithm>
#include <filesystem>

namespace quorin::download {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string_view last_component(std::string_view name) {
    auto cut = name.find_last_of("/\\");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    // A drive designator such as "C:" in front of a relative name.
    bool drive = name.size() >= 2 && name[1] == ':' &&
                 ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (drive) name.remove_prefix(2);
    return name;
}

// Splits at the last "." unless the name has none.
std::pair<std::string_view, std::string_view> split_extension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of `text` of at most `max_bytes` bytes that does not end inside a UTF-8
// character. Bytes that are no UTF-8 are cut anywhere: at most three are given back.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t end = max_bytes;
    while (end > 0 && max_bytes - end < 3 && is_continuation(text[end])) --end;
    if (is_continuation(text[end])) end = max_bytes;
    return text.substr(0, end);
}

// `stem` + `suffix` + `extension` within `max_bytes`, the stem cut as far as needed; a name
// whose stem cannot keep a letter loses the end of its extension instead.
std::string fit(std::string_view stem, std::string_view suffix, std::string_view extension,
                std::size_t max_bytes) {
    if (stem.size() + suffix.size() + extension.size() <= max_bytes) {
        return std::string(stem).append(suffix).append(extension);
    }
    if (!stem.empty() && extension.size() <= max_bytes / 2 &&
        suffix.size() + extension.size() < max_bytes) {
        std::string_view kept = utf8_prefix(stem, max_bytes - suffix.size() - extension.size());
        if (!kept.empty()) return std::string(kept).append(suffix).append(extension);
    }
    std::string whole = std::string(stem).append(extension);
    std::size_t room = suffix.size() < max_bytes ? max_bytes - suffix.size() : 0;
    return std::string(utf8_prefix(whole, room)).append(suffix);
}

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(a) == lower(b);
    });
}

}  // namespace

std::string file_name_from_url(std::string_view url) {
    url = url.substr(0, url.find('#'));
    url = url.substr(0, url.find('?'));
    auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool is_record_name(std::string_view name) {
    // Letter case aside, as a file system that ignores it would read the name.
    return name.size() > kRecordSuffix.size() && name.front() == '.' &&
           ends_with_ignoring_case(name, kRecordSuffix);
}

std::string cut_file_name(std::string_view name, std::size_t max_bytes) {
    auto [stem, extension] = split_extension(name);
    return fit(stem, {}, extension, max_bytes);
}

std::string safe_file_name(std::string_view name) {
    std::string result(last_component(name));
    for (char& c : result) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '_';
    }
    if (result.empty() || result == "." || result == "..") return std::string(kDefaultFileName);
    result = cut_file_name(result);
    if (is_record_name(result)) result.front() = '_';
    return result;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !is_separator(path.back())) path += '/';
    path += name;
    return path;
}

std::string folder_of(std::string_view path) {
    auto cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return {};
    return std::string(path.substr(0, cut + 1));
}

std::string normal_path(std::string_view path) {
    std::error_code ignored;  // without a current folder the path stays relative
    std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(path), ignored);
    if (absolute.empty()) absolute = std::filesystem::path(path);
    return absolute.lexically_normal().string();
}

std::string copy_file_name(std::string_view name, std::uint32_t number) {
    const std::string suffix = "_副本" + std::to_string(number);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return fit(name, suffix, {}, kMaxFileNameBytes);
    return fit(name.substr(0, dot), suffix, name.substr(dot), kMaxFileNameBytes);
}

Result<std::string> unique_file_name(std::string_view folder, std::string_view name,
                                     const PathTaken& taken) {
    Result<bool> held = taken(join_path(folder, name));
    if (!held.ok()) return fail(held.error());
    if (!*held) return std::string(name);
    auto [stem, extension] = split_extension(name);
    // A name like ".bashrc" has no stem to number; number the whole name instead.
    if (stem.empty()) stem = name, extension = {};
    for (std::uint32_t n = 1; n <= kMaxNameNumber; ++n) {
        std::string candidate =
            fit(stem, " (" + std::to_string(n) + ")", extension, kMaxFileNameBytes);
        held = taken(join_path(folder, candidate));
        if (!held.ok()) return fail(held.error());
        if (!*held) return candidate;
    }
    return fail("同名文件过多，无法选择文件名: " + std::string(name));
}

}  // namespace quorin::download
