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

// What a removal meets at the path: a file holding "content", a user's folder holding a file of
// that content (never moved, whatever the check would say of it: no file to delete is a
// folder), or nothing.
enum class Standing { File, Folder, Nothing };

// What stands at the path, whether the check says it is the file meant, and the answer.
struct RemovalCase {
    const char* name;
    Standing standing;
    bool meant;
    bool deleted;
};

inline constexpr RemovalCase kRemovalCases[] = {
    {"the file meant", Standing::File, true, true},
    {"another file", Standing::File, false, false},
    {"a folder", Standing::Folder, true, false},
    {"nothing there", Standing::Nothing, true, false},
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

    // Puts what `c` names at `path`.
    static void place(const RemovalCase& c, const std::filesystem::path& path) {
        if (c.standing == Standing::File) std::ofstream(path) << "content";
        if (c.standing == Standing::Folder) {
            std::filesystem::create_directory(path);
            std::ofstream(path / "inside.txt") << "content";
        }
    }
    // Whether what `c` placed is still at `path` as it was.
    static bool still_in_place(const RemovalCase& c, const std::filesystem::path& path) {
        switch (c.standing) {
            case Standing::File:
                return std::filesystem::is_regular_file(path) && read(path) == "content";
            case Standing::Folder:
                return std::filesystem::is_directory(path) &&
                       read(path / "inside.txt") == "content";
            case Standing::Nothing:
                break;
        }
        return false;
    }

    // The text of the file at `path`; "(no file)" for a folder or nothing.
    static std::string read(const std::filesystem::path& path) {
        if (!std::filesystem::is_regular_file(path)) return "(no file)";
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
