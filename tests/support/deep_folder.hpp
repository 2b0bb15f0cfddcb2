#pragma once
// A folder so deep that a file's path in it (a name of up to 25 bytes) is within the system's
// limit of 4,095 bytes, and a name of 33 bytes beside that file is not: what a deletion meets
// when it cannot give a file a private name on its way out.
#include <cstddef>
#include <filesystem>
#include <string>

namespace quorin::test {

inline std::filesystem::path deepest_folder(const std::filesystem::path& base) {
    constexpr std::size_t kLength = 4070;
    std::filesystem::path folder = base;
    while (folder.string().size() + 201 <= kLength) folder /= std::string(200, 'd');
    return folder / std::string(kLength - folder.string().size() - 1, 'e');
}

}  // namespace quorin::test
