// Deleting a file only when it is the one meant: what stands at the path is deleted or put back,
// and a file that cannot go back is never lost from sight.
#include "platform/file_removal.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/removal_folder.hpp"

namespace quorin::platform {
namespace {

namespace fs = std::filesystem;

using FileRemoval = testing::RemovalFolderTest;

TEST_F(FileRemoval, DeletesWhatIsMeantAndPutsBackWhatIsNot) {
    for (const testing::RemovalCase& c : testing::kRemovalCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "file.bin";
        place(c, path);
        std::string asked;
        Result<bool> removed = remove_file_if(path.string(), [&](const std::string& moved) {
            asked = moved;
            // The file is no longer under its name while it is looked at.
            EXPECT_FALSE(fs::exists(path));
            EXPECT_EQ(read(moved), "content");
            EXPECT_EQ(fs::path(moved).parent_path(), dir_);
            return c.meant;
        });
        ASSERT_TRUE(removed.ok()) << removed.error();
        EXPECT_EQ(*removed, c.deleted);
        // Only a file leaves its name to be looked at.
        EXPECT_EQ(asked.empty(), c.standing != testing::Standing::File) << asked;
        EXPECT_EQ(still_in_place(c, path), !c.deleted && c.standing != testing::Standing::Nothing);
        EXPECT_TRUE(others(path).empty());
        fs::remove_all(path);
    }
}

TEST_F(FileRemoval, AFileThatCannotGoBackIsNamedWhereItIs) {
    const fs::path path = dir_ / "file.bin";
    std::ofstream(path) << "the user's";
    Result<bool> removed = remove_file_if(path.string(), [&](const std::string&) {
        std::ofstream(path) << "put here meanwhile";
        return false;
    });
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(read(path), "put here meanwhile");
    const std::vector<fs::path> moved = others(path);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(read(moved[0]), "the user's");
    EXPECT_EQ(removed.error(),
              "无法放回 " + path.string() + " (File exists)，文件现位于: " + moved[0].string());
}

}  // namespace
}  // namespace quorin::platform
