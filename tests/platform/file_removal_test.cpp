// Deleting a file only when it is the one meant: what stands at the path is deleted or put back,
// and a file that cannot go back is never lost from sight.
#include "platform/file_removal.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/removal_folder.hpp"
#include "support/file_swapper.hpp"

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

// Another program swaps the file and a user's folder, each swap one step, while the file is
// deleted: a folder that the move takes in the instant after the look at the path goes back at
// once, never asked of, so it stays whole under one of the two names, and nothing is left
// under a private name.
TEST_F(FileRemoval, AFolderSwappedInAtTheInstantOfTheMoveGoesBack) {
    // The move takes the folder in three to sixteen trials of two hundred: so many trials
    // show a folder left under a private name every time.
    constexpr int kTrials = 200;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path path = dir_ / "file.bin";
        const fs::path users = dir_ / "users";
        std::ofstream(path) << "the engine's";
        fs::create_directory(users);
        std::ofstream(users / "inside.txt") << "the user's";

        Result<test::FileSwapper> swapper = test::FileSwapper::start(path, users.string());
        ASSERT_TRUE(swapper.ok()) << swapper.error();
        Result<bool> removed = remove_file_if(path.string(), [&](const std::string& name) {
            EXPECT_FALSE(fs::is_directory(name)) << name;
            return read(name) == "the engine's";
        });
        Result<std::uint64_t> exchanges = swapper->stop();
        ASSERT_TRUE(exchanges.ok()) << exchanges.error();

        ASSERT_TRUE(removed.ok()) << removed.error();
        int folders = 0;
        for (const fs::path& name : {path, users}) {
            if (!fs::is_directory(name)) continue;
            ++folders;
            EXPECT_EQ(read(name / "inside.txt"), "the user's");
        }
        EXPECT_EQ(folders, 1) << "after " << *exchanges << " exchanges";
        for (const fs::path& name : names()) {
            EXPECT_TRUE(name == path || name == users) << name;
        }
        for (const fs::path& name : names()) fs::remove_all(name);
    }
}

}  // namespace
}  // namespace quorin::platform
