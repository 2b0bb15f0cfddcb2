// Writing a range at its offset: short and interrupted writes go on, a write that takes
// nothing ends with an error instead of looping.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "multi_thread_downloader/ranged_file.hpp"

namespace quorin::multi_thread_downloader {
namespace {

// Calls of the stand-ins below; each test sets the script it needs.
int calls = 0;

// Takes at most three bytes per call, like a write cut short by a signal.
ssize_t three_at_a_time(int fd, const void* data, std::size_t size, off_t offset) {
    ++calls;
    return ::pwrite(fd, data, std::min<std::size_t>(size, 3), offset);
}

// Interrupted once, then a whole write.
ssize_t interrupted_once(int fd, const void* data, std::size_t size, off_t offset) {
    if (++calls == 1) {
        errno = EINTR;
        return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

// Takes nothing. Gives up after many calls, so a writer that loops still ends the test.
ssize_t takes_nothing(int, const void*, std::size_t, off_t) {
    if (++calls > 1000) {
        errno = EIO;
        return -1;
    }
    return 0;
}

class RangedWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("quorin-ranged-" + std::to_string(::getpid()) + ".bin");
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(::ftruncate(fd_, 16), 0);
        calls = 0;
    }
    void TearDown() override {
        ::close(fd_);
        std::filesystem::remove(path_);
    }
    std::string content() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path path_;
    int fd_ = -1;
};

TEST_F(RangedWrite, ShortAndInterruptedWritesGoOnAtTheRightOffset) {
    const std::string bytes = "abcdefgh";
    struct Case {
        const char* name;
        detail::PositionedWrite write;
        int calls;
    };
    for (const Case& c : {Case{"three bytes a call", three_at_a_time, 3},
                          Case{"interrupted once", interrupted_once, 2}}) {
        calls = 0;
        ASSERT_TRUE(detail::write_all_at(fd_, 4, bytes, c.write).ok()) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(content(), std::string(4, '\0') + bytes + std::string(4, '\0')) << c.name;
    }
}

TEST_F(RangedWrite, AWriteThatTakesNothingIsAnError) {
    auto written = detail::write_all_at(fd_, 0, std::string("data"), takes_nothing);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "write failed: no byte was written");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
