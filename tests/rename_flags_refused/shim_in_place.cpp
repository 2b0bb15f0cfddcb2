// Every test of this program is about a file system that refuses the flags of a rename. Run
// without the shim that makes one (tests/shims), each would pass on an ordinary file system and
// show nothing: so the program first makes sure that the shim is there.
#include <fcntl.h>  // AT_FDCWD
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class ShimInPlace : public ::testing::Environment {
  public:
    void SetUp() override {
        const fs::path file =
            fs::temp_directory_path() / ("quorin-shim-check-" + std::to_string(::getpid()));
        std::ofstream(file) << "x";
        const fs::path moved = file.string() + ".moved";
        errno = 0;
        const int result =
            ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, moved.c_str(), RENAME_NOREPLACE);
        const int error = result == 0 ? 0 : errno;
        fs::remove(file);
        fs::remove(moved);
        ASSERT_EQ(error, EINVAL) << "renameat2 with RENAME_NOREPLACE answered \""
                                 << std::strerror(error)
                                 << "\": run this program with LD_PRELOAD naming the "
                                    "rename_flags_refused shim, as ctest does";
    }
};

const ::testing::Environment* const kShimInPlace =
    ::testing::AddGlobalTestEnvironment(new ShimInPlace);

}  // namespace
