// A folder of its own for each file-removal test, what the tests read of it, and the cases
// every way of removing a file must answer alike.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorin::platform::testing {

// What a removal meets at the path, whether the check says it is the file meant, and the answer.
struct RemovalCase {
    const char* name;
    bool file_there;
    bool meant;
    bool deleted;
};

inline constexpr RemovalCase kRemovalCases[] = {
    {"the file meant", true, true, true},
    {"another file", true, false, false},
    {"nothing there", false, true, false},
};

class RemovalFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quorin-removal-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the folder, sorted.
    std::vector<std::filesystem::path> names() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The names in the folder, but `path`'s.
    std::vector<std::filesystem::path> others(const std::filesystem::path& path) const {
        std::vector<std::filesystem::path> found = names();
        found.erase(std::remove(found.begin(), found.end(), path), found.end());
        return found;
    }

    std::filesystem::path dir_;
};

}  // namespace quorin::platform::testing
