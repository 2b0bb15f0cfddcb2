#pragma once
// A folder of 4,062 bytes: a name of up to 32 bytes in it, with the slash before it, stays
// within the system's limit of 4,095 bytes for a path, and a name of 33 bytes does not. So a
// "file.bin" there has its record beside it (".file.bin.quorin-download", written by way of a
// temporary name 7 bytes longer), and the private name of 33 bytes a deletion would give the
// file on its way out is too long.
#include <cstddef>
#include <filesystem>
#include <string>

namespace quorin::test {

inline std::filesystem::path deepest_folder(const std::filesystem::path& base) {
    constexpr std::size_t kLength = 4062;
    std::filesystem::path folder = base;
    while (folder.string().size() + 201 <= kLength) folder /= std::string(200, 'd');
    return folder / std::string(kLength - folder.string().size() - 1, 'e');
}

}  // namespace quorin::test
