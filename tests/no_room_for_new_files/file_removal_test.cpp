// Deleting a file only when it is the one meant, where no new file can be made (a full disk, an
// exhausted quota of files): the file meant still goes and gives its room back, and whatever
// else stands at the path is answered as on any file system.
#include "platform/file_removal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/removal_folder.hpp"
#include "support/no_room_for_new_files.hpp"

namespace quorin::platform {
namespace {

namespace fs = std::filesystem;

using FileRemoval = testing::RemovalFolderTest;

TEST_F(FileRemoval, WithNoRoomForNewFilesDeletesWhatIsMeantAndPutsBackWhatIsNot) {
    for (const testing::RemovalCase& c : testing::kRemovalCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "file.bin";
        place(c, path);
        ASSERT_TRUE(test::no_room_for_new_files(true)) << test::kNoRoomShimMissing;
        const fs::path probe = dir_ / "probe";
        errno = 0;
        EXPECT_EQ(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600), -1);
        EXPECT_EQ(errno, ENOSPC);
        Result<bool> removed =
            remove_file_if(path.string(), [&](const std::string&) { return c.meant; });
        test::no_room_for_new_files(false);

        ASSERT_TRUE(removed.ok()) << removed.error();
        EXPECT_EQ(*removed, c.deleted);
        EXPECT_EQ(still_in_place(c, path), !c.deleted && c.standing != testing::Standing::Nothing);
        EXPECT_TRUE(others(path).empty());
        fs::remove_all(path);
    }
}

}  // namespace
}  // namespace quorin::platform
