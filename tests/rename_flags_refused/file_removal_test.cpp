// Deleting a file only when it is the one meant, where the file system cannot move a file
// without replacing what stands at the new name: the file meant is still deleted, one not meant
// is never moved, and one swapped in at the last moment goes back, never over another file.
#include "platform/file_removal.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/removal_folder.hpp"

namespace quorin::platform {
namespace {

namespace fs = std::filesystem;

const std::string kFallbackLine = "此文件系统不支持不覆盖的改名，改为先核对文件再删除: ";

using FileRemoval = testing::RemovalFolderTest;

TEST_F(FileRemoval, WithoutNoReplaceDeletesWhatIsMeantAndNeverMovesWhatIsNot) {
    for (const testing::RemovalCase& c : testing::kRemovalCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "file.bin";
        if (c.file_there) std::ofstream(path) << "content";
        std::vector<std::string> asked;
        ::testing::internal::CaptureStdout();
        Result<bool> removed = remove_file_if(path.string(), [&](const std::string& name) {
            asked.push_back(name);
            EXPECT_EQ(read(name), "content");
            EXPECT_EQ(fs::path(name).parent_path(), dir_);
            return c.meant;
        });
        const std::string printed = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(removed.ok()) << removed.error();
        EXPECT_EQ(*removed, c.deleted);
        EXPECT_EQ(fs::exists(path), c.file_there && !c.meant);
        if (fs::exists(path)) {
            EXPECT_EQ(read(path), "content");
            // Looked at where it stands, and left there.
            EXPECT_EQ(asked, std::vector<std::string>{path.string()});
        }
        EXPECT_EQ(names(),
                  c.file_there && !c.meant ? std::vector<fs::path>{path} : std::vector<fs::path>{});
        EXPECT_EQ(printed, c.file_there ? kFallbackLine + path.string() + "\n" : "");
        fs::remove(path);
    }
}

// Another program puts a file of its own at the path after the first look, taking the file
// meant elsewhere: the move takes the other program's file, the second look finds it is not
// the one meant, and it goes back; if yet another file took the path, neither is replaced.
TEST_F(FileRemoval, WithoutNoReplaceAFileSwappedInAfterTheLookIsNeverDeleted) {
    struct Case {
        const char* name;
        bool path_taken_again;  // a third file takes the path before the swapped one goes back
    };
    for (const Case& c : {Case{"the path free again", false}, Case{"the path taken", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "file.bin";
        const fs::path elsewhere = dir_ / "elsewhere.bin";
        const fs::path users = dir_ / "users.bin";
        std::ofstream(path) << "the engine's";
        std::ofstream(users) << "the user's";
        std::string moved;
        Result<bool> removed = remove_file_if(path.string(), [&](const std::string& name) {
            const bool meant = read(name) == "the engine's";
            if (name == path.string()) {
                fs::rename(path, elsewhere);
                fs::rename(users, path);
            } else {
                moved = name;
                if (c.path_taken_again) std::ofstream(path) << "a third";
            }
            return meant;
        });
        EXPECT_EQ(read(elsewhere), "the engine's");
        if (c.path_taken_again) {
            ASSERT_FALSE(removed.ok());
            EXPECT_EQ(removed.error(),
                      "无法放回 " + path.string() + " (File exists)，文件现位于: " + moved);
            EXPECT_EQ(read(path), "a third");
            EXPECT_EQ(read(moved), "the user's");
            EXPECT_EQ(names(), (std::vector<fs::path>{moved, elsewhere, path}));
        } else {
            ASSERT_TRUE(removed.ok()) << removed.error();
            EXPECT_FALSE(*removed);
            EXPECT_EQ(read(path), "the user's");
            EXPECT_EQ(names(), (std::vector<fs::path>{elsewhere, path}));
        }
        for (const fs::path& name : names()) fs::remove(name);
    }
}

}  // namespace
}  // namespace quorin::platform
