// The opener's refusals, on a desktop with no handlers and no session bus: nothing is started.
#include "platform/opener.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace quorin::platform {
namespace {

namespace fs = std::filesystem;

// Points the XDG variables at an empty folder and the session bus at a socket path that is never
// created, then checks that opening and revealing return errors. SetUp must finish before the
// first opener call, and TearDown removes only the folder: the changed environment stays until the
// process ends. Most checks go through expect_refusal, which tests the form of a message and not
// its words.
class Opener : public ::testing::Test {
  protected:
    // Each test runs in a process of its own, before GIO reads its environment.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorin-opener-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "folder");
        std::ofstream(dir_ / "file.qrn-unknown") << std::string(64, '\0');
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (dir_ / "data").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir_ / "no-bus").string()).c_str(),
                 1);
        ::setenv("GIO_USE_VFS", "local", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The whole message must match: some text, then a code that may be negative, as in "(os error
    // 2)". A failed ASSERT here leaves only this helper, so the calling test goes on.
    static void expect_refusal(const Result<void>& result) {
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(std::regex_match(result.error(), std::regex(R"(.+ \(os error -?[0-9]+\))")))
            << result.error();
    }

    fs::path dir_;
};

TEST_F(Opener, AFileWithoutAHandlerIsRefusedWithTheSystemsMessage) {
    expect_refusal(open_path((dir_ / "file.qrn-unknown").string()));
    expect_refusal(open_path((dir_ / "missing.exe").string()));
}

TEST_F(Opener, AFolderFallsBackToItsDefaultHandlerWithoutAFileManager) {
    expect_refusal(open_path((dir_ / "folder").string()));
}

TEST_F(Opener, AddressesAndRevealsWithoutHandlers) {
    expect_refusal(open_url("http://127.0.0.1:9/"));
    expect_refusal(reveal_item_in_dir((dir_ / "file.qrn-unknown").string()));
    const auto missing = reveal_item_in_dir((dir_ / "missing").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST_F(Opener, APathWithANulByteIsRefused) {
    // The NUL is appended as a one-character string, because a literal "\0x" would end at its
    // first byte and add nothing. What precedes it names an existing file.
    expect_refusal(open_path((dir_ / "file.qrn-unknown").string() + std::string(1, '\0') + "x"));
}

}  // namespace
}  // namespace quorin::platform
