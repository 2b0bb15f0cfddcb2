// A process that has used up its descriptors (hundreds of downloads held open by servers that
// never answer) must not send downloads to another folder: a settings file that exists but
// cannot be read is the error of the command that needed it, and a start that cannot open what
// it needs fails its task, telling why.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>

#include "download/commands.hpp"
#include "download/registry_access.hpp"
#include "engine_fixture.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;

// While it lives, every new descriptor of the process is refused (EMFILE), as when all are in
// use; the descriptors already open go on working.
class NoDescriptorLeft {
  public:
    NoDescriptorLeft() {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved_), 0);
        rlimit none = saved_;
        none.rlim_cur = 0;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    ~NoDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

  private:
    rlimit saved_{};
};

// The sanitizers' own checks (whether memory can be read, the symbolizer) need descriptors
// too, and report errors of their own without them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORIN_SANITIZERS_NEED_DESCRIPTORS 1
#endif
#endif

class DescriptorLimit : public EngineTest {};

TEST_F(DescriptorLimit, NoDownloadGoesToAnotherFolderWhenNoDescriptorIsLeft) {
#ifdef QUORIN_SANITIZERS_NEED_DESCRIPTORS
    GTEST_SKIP() << "the sanitizers cannot check memory without descriptors";
#endif
    test::TestServer server;
    server.route("/a.bin", test::Route::generated(1000, 1));
    ASSERT_TRUE(set_download_directory(downloads_.string()).ok());
    auto waiting = create_download_task(host(), server.url("/a.bin"), std::nullopt, std::nullopt);
    ASSERT_TRUE(waiting.ok());
    const std::string settings = (config_ / "Quillpost" / "download_config.json").string();

    std::optional<Result<std::string>> folder, created;
    std::optional<Result<void>> started;
    {
        NoDescriptorLeft limit;
        folder = get_download_directory();
        created = create_download_task(host(), server.url("/b.bin"), std::nullopt, std::nullopt);
        started = start_download(host(), *waiting);
        services_->transfers.wait_idle();
    }
    const std::string unreadable = "无法读取下载设置: " + settings + ": Too many open files";
    ASSERT_FALSE(folder->ok()) << "answered " << folder->value();
    EXPECT_EQ(folder->error(), unreadable);
    ASSERT_FALSE(created->ok());
    EXPECT_EQ(created->error(), unreadable);
    EXPECT_EQ(tasks().map.size(), 1u);
    EXPECT_FALSE(fs::exists(home_ / "quorin"));

    // The start is accepted; its run fails the task with the system's reason, not as though
    // the server had refused.
    ASSERT_TRUE(started->ok());
    EXPECT_EQ(find_task(tasks(), *waiting)->status, DownloadStatus::Failed);
    EXPECT_TRUE(last_error_line().starts_with("下载失败: ")) << last_error_line();
    EXPECT_NE(last_error_line().find("Too many open files"), std::string::npos)
        << last_error_line();

    // With descriptors again, everything is as before.
    EXPECT_EQ(*get_download_directory(), downloads_.string());
    ASSERT_TRUE(start_download(host(), *waiting).ok());
    services_->transfers.wait_idle();
    EXPECT_EQ(find_task(tasks(), *waiting)->status, DownloadStatus::Completed);
}

}  // namespace
}  // namespace quorin::download::testing
