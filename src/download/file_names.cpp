#include "download/file_names.hpp"

#include <cstdint>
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

}  // namespace

std::string file_name_from_url(std::string_view url) {
    url = url.substr(0, url.find('#'));
    url = url.substr(0, url.find('?'));
    auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string safe_file_name(std::string_view name) {
    std::string result(last_component(name));
    for (char& c : result) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '_';
    }
    if (result.empty() || result == "." || result == "..") return std::string(kDefaultFileName);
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
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::string(name) + "_副本" + std::to_string(number);
    }
    return std::string(name.substr(0, dot)) + "_副本" + std::to_string(number) +
           std::string(name.substr(dot));
}

std::string unique_file_name(std::string_view folder, std::string_view name,
                             const std::function<bool(const std::string& path)>& taken) {
    if (!taken(join_path(folder, name))) return std::string(name);
    auto [stem, extension] = split_extension(name);
    // A name like ".bashrc" has no stem to number; number the whole name instead.
    if (stem.empty()) stem = name, extension = {};
    for (std::uint64_t n = 1;; ++n) {
        std::string candidate =
            std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
        if (!taken(join_path(folder, candidate))) return candidate;
    }
}

}  // namespace quorin::download
