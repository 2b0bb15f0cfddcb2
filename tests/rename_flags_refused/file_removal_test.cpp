// Deleting a file only when it is the one meant, where the file system cannot move a file
// without replacing what stands at the new name: the file meant is still deleted, one not meant
// is never moved, one swapped in at the last moment goes back, never over another file, and
// where no file can be made to hold the private name, nothing moves.
#include "platform/file_removal.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/removal_folder.hpp"
#include "support/no_room_for_new_files.hpp"

namespace quorin::platform {
namespace {

namespace fs = std::filesystem;

const std::string kFallbackLine = "此文件系统不支持不覆盖的改名，改为先核对文件再删除: ";

using FileRemoval = testing::RemovalFolderTest;

// What a removal without the flag asks of, in turn, its private name written so: a file where
// it stands, left there when it is not the one meant, else looked at again where it moved; a
// folder or nothing is never asked of.
const std::string kPrivateName = "(its private name)";
std::vector<std::string> asks_of(const testing::RemovalCase& c, const fs::path& path) {
    if (c.standing != testing::Standing::File) return {};
    if (!c.meant) return {path.string()};
    return {path.string(), kPrivateName};
}

TEST_F(FileRemoval, WithoutNoReplaceDeletesWhatIsMeantAndNeverMovesWhatIsNot) {
    for (const testing::RemovalCase& c : testing::kRemovalCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "file.bin";
        place(c, path);
        std::vector<std::string> asked;
        ::testing::internal::CaptureStdout();
        Result<bool> removed = remove_file_if(path.string(), [&](const std::string& name) {
            const bool private_name =
                fs::path(name).filename().string().starts_with(".quorin-removing-");
            asked.push_back(private_name ? kPrivateName : name);
            EXPECT_EQ(read(name), "content");
            EXPECT_EQ(fs::path(name).parent_path(), dir_);
            return c.meant;
        });
        const std::string printed = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(removed.ok()) << removed.error();
        EXPECT_EQ(*removed, c.deleted);
        const bool stays = !c.deleted && c.standing != testing::Standing::Nothing;
        EXPECT_EQ(still_in_place(c, path), stays);
        EXPECT_EQ(asked, asks_of(c, path));
        EXPECT_EQ(names(), stays ? std::vector<fs::path>{path} : std::vector<fs::path>{});
        const bool looked_at = c.standing == testing::Standing::File;
        EXPECT_EQ(printed, looked_at ? kFallbackLine + path.string() + "\n" : "");
        fs::remove_all(path);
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

// A user's folder put at the path after the first look, the file meant taken elsewhere, is
// never moved from there: a folder cannot go back by a second link, and no file to delete is
// one.
TEST_F(FileRemoval, WithoutNoReplaceAFolderSwappedInAfterTheLookIsNeverMoved) {
    const fs::path path = dir_ / "file.bin";
    const fs::path elsewhere = dir_ / "elsewhere.bin";
    const fs::path users = dir_ / "users";
    std::ofstream(path) << "the engine's";
    fs::create_directory(users);
    std::ofstream(users / "inside.txt") << "the user's";
    std::vector<std::string> asked;
    Result<bool> removed = remove_file_if(path.string(), [&](const std::string& name) {
        asked.push_back(name);
        if (name == path.string()) {
            fs::rename(path, elsewhere);
            fs::rename(users, path);
            return true;
        }
        return false;
    });
    ASSERT_TRUE(removed.ok()) << removed.error();
    EXPECT_FALSE(*removed);
    EXPECT_EQ(asked, std::vector<std::string>{path.string()});
    EXPECT_EQ(read(path / "inside.txt"), "the user's");
    EXPECT_EQ(read(elsewhere), "the engine's");
    EXPECT_EQ(names(), (std::vector<fs::path>{elsewhere, path}));
}

// The file moves onto an empty file of the removal's own that holds its private name: where no
// such file can be made (a full disk), the removal fails, naming the file, and nothing moves.
TEST_F(FileRemoval, WithoutNoReplaceAndNoRoomForNewFilesTheFileStaysAndTheErrorSaysWhy) {
    const fs::path path = dir_ / "file.bin";
    std::ofstream(path) << "content";
    ASSERT_TRUE(test::no_room_for_new_files(true)) << test::kNoRoomShimMissing;
    ::testing::internal::CaptureStdout();
    Result<bool> removed = remove_file_if(path.string(), [](const std::string&) { return true; });
    const std::string printed = ::testing::internal::GetCapturedStdout();
    test::no_room_for_new_files(false);

    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error(),
              "无法为删除 " + path.string() + " 建立临时文件 (No space left on device)，文件未动");
    EXPECT_EQ(read(path), "content");
    EXPECT_EQ(names(), std::vector<fs::path>{path});
    EXPECT_EQ(printed, kFallbackLine + path.string() + "\n");
}

}  // namespace
}  // namespace quorin::platform
