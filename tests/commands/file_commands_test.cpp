#include "commands/file_commands.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "shell/services/opener.hpp"
#include "support/headless_app.hpp"

namespace quorin::commands {
namespace {

namespace fs = std::filesystem;
using testing::Answer;

// A folder of real files, and an opener that records what it was asked to open.
class FileCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorin-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "folder.exe");
        fs::create_directories(dir_ / "plain folder");
        for (const char* name : {"setup.exe", "SETUP.EXE", "package.msi", "Tool.app", "photo.png",
                                 "noext", "notes.zip", "readme.txt", "安装程序.deb"}) {
            std::ofstream(dir_ / name) << "x";
        }
        fs::create_symlink(dir_ / "setup.exe", dir_ / "link.exe");
        fs::create_symlink(dir_ / "gone", dir_ / "dangling.exe");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    Answer call(const char* command, const char* key, const std::string& value) {
        return app_.invoke(command, nlohmann::json{{key, value}});
    }
    std::vector<std::string> opened() {
        std::lock_guard lock(mutex_);
        return opened_;
    }

    // The opener the opener service registers, recording instead of starting programs. While
    // held, it waits like a desktop that is slow to answer.
    std::shared_ptr<shell::Opener> recording_opener() {
        auto record = [this](const std::string& path) -> Result<void> {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return !held_; });
            opened_.push_back(path);
            if (refusal_) return fail(*refusal_);
            return {};
        };
        auto unused = [](const std::string&) -> Result<void> { return fail("not used here"); };
        return std::make_shared<shell::Opener>(shell::Opener::Actions{record, unused, unused});
    }

    void hold(bool held) {
        std::lock_guard lock(mutex_);
        held_ = held;
        released_.notify_all();
    }

    fs::path dir_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::vector<std::string> opened_;
    std::optional<std::string> refusal_;
    testing::HeadlessApp app_{recording_opener()};
};

TEST_F(FileCommands, ExistenceFollowsLinksAndCountsFolders) {
    const std::pair<std::string, bool> cases[] = {
        {path("setup.exe"), true},
        {path("plain folder"), true},
        {path("link.exe"), true},
        {path("dangling.exe"), false},
        {path("missing.exe"), false},
        {"", false},
        {path("setup.exe") + std::string(1, '\0') + "x", false},
    };
    for (const auto& [file, exists] : cases) {
        EXPECT_EQ(file_exists(file), exists) << file;
        EXPECT_EQ(app_.invoke("file_exists", nlohmann::json{{"path", file}}).text,
                  exists ? "true" : "false");
    }
}

TEST_F(FileCommands, AnAppCountsAsInstalledWhenItExistsAndIsNoInstaller) {
    const std::pair<std::string, bool> cases[] = {
        {path("missing.zip"), false}, {path("setup.exe"), false},  {path("notes.zip"), true},
        {path("plain folder"), true}, {path("folder.exe"), false}, {"", false},
    };
    for (const auto& [file, installed] : cases) {
        EXPECT_EQ(call("is_app_installed", "filePath", file).text, installed ? "true" : "false")
            << file;
    }
}

TEST_F(FileCommands, FileActionLabels) {
    const std::pair<std::string, const char*> cases[] = {
        {path("missing.exe"), "下载"},
        {path("SETUP.EXE"), "安装"},
        {path("package.msi"), "安装"},
        {path("安装程序.deb"), "安装"},
        {path("Tool.app"), "运行"},
        {path("photo.png"), "打开"},
        {path("noext"), "打开"},
        {path("plain folder"), "打开"},
        {"", "下载"},
    };
    for (const auto& [file, label] : cases) {
        const Answer answer = call("get_file_action", "filePath", file);
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.text, std::string("\"") + label + "\"") << file;
    }
}

TEST_F(FileCommands, RunInstallerChecksExistenceThenExtensionThenOpens) {
    struct InstallerCase {
        std::string file;
        bool ok;
        const char* error;
    };
    const InstallerCase cases[] = {
        {path("readme.txt.missing"), false, "安装程序文件不存在"},
        {path("missing.exe"), false, "安装程序文件不存在"},
        {path("readme.txt"), false, "不是有效的安装程序文件"},
        {path("plain folder"), false, "不是有效的安装程序文件"},
        {path("SETUP.EXE"), true, nullptr},
    };
    for (const auto& c : cases) {
        const Answer answer = call("run_installer", "filePath", c.file);
        EXPECT_EQ(answer.ok, c.ok) << c.file;
        EXPECT_EQ(answer.text, c.ok ? "null" : c.error) << c.file;
    }
    EXPECT_EQ(opened(), std::vector<std::string>{path("SETUP.EXE")});

    refusal_ = "The operation was canceled by the user. (os error 1223)";
    EXPECT_EQ(call("run_installer", "filePath", path("setup.exe")).text,
              "运行安装程序失败: The operation was canceled by the user. (os error 1223)");
}

TEST_F(FileCommands, OpenFileOpensAnyExistingPath) {
    EXPECT_EQ(call("open_file", "path", path("missing.png")).text, "文件不存在");
    for (const char* name : {"setup.exe", "photo.png", "plain folder"}) {
        const Answer answer = call("open_file", "path", path(name));
        EXPECT_TRUE(answer.ok) << name;
        EXPECT_EQ(answer.text, "null");
    }
    EXPECT_EQ(opened(), (std::vector<std::string>{path("setup.exe"), path("photo.png"),
                                                  path("plain folder")}));

    refusal_ = "No application is registered (os error 15)";
    EXPECT_EQ(call("open_file", "path", path("photo.png")).text,
              "打开文件失败: No application is registered (os error 15)");
}

TEST_F(FileCommands, OpensThatWaitOnTheDesktopLeaveTheCommandPoolFree) {
    hold(true);
    // More waiting opens than the pool has threads.
    const unsigned opens = 2 * std::max(4u, std::thread::hardware_concurrency());
    std::atomic<unsigned> answered{0};
    for (unsigned i = 0; i < opens; ++i) {
        const char* command = i % 2 == 0 ? "open_file" : "run_installer";
        const char* key = i % 2 == 0 ? "path" : "filePath";
        app_.invoke_async(command,
                          nlohmann::json{{key, path(i % 2 == 0 ? "plain folder" : "setup.exe")}},
                          [&answered](const Answer& answer) {
                              EXPECT_TRUE(answer.ok) << answer.text;
                              ++answered;
                          });
    }
    const Answer other =
        app_.invoke("get_download_tasks", nlohmann::json::object(), std::chrono::seconds(10));
    EXPECT_TRUE(other.ok) << other.text;
    EXPECT_EQ(answered, 0u);

    hold(false);
    for (int i = 0; i < 1000 && answered < opens; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answered, opens);
    EXPECT_EQ(opened().size(), opens);
}

}  // namespace
}  // namespace quorin::commands
