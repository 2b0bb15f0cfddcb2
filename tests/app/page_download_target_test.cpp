// Where the web view saves a file the page hands over: in the download folder, under one safe
// name, never over a file or a path the engine holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/page_download_target.hpp"
#include "download/commands.hpp"
#include "download/registries.hpp"

namespace {

namespace fs = std::filesystem;

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

class PageDownloadTarget : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quorin-page-download-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        ::setenv("HOME", root_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        folder_ = root_ / "下载 目录";
        fs::create_directories(folder_);
        ASSERT_TRUE(quorin::download::set_download_directory(folder_.string()).ok());
    }
    void TearDown() override { fs::remove_all(root_); }

    void touch(const std::string& name) { std::ofstream(folder_ / name) << "earlier"; }
    std::string in_folder(const std::string& name) const { return (folder_ / name).string(); }
    std::string target(const std::string& suggested) {
        auto result = quorin::app::page_download_target(tasks_, suggested);
        EXPECT_TRUE(result.ok()) << result.error();
        return result.ok() ? *result : std::string();
    }

    fs::path root_;
    fs::path folder_;
    quorin::download::DownloadTaskMap tasks_;
};

TEST_F(PageDownloadTarget, KeepsTheNameAsOneSafeComponentInTheDownloadFolder) {
    struct Case {
        std::string suggested;
        std::string saved_as;
    };
    const std::string long_stem(300, 'a');
    const Case cases[] = {
        {"工具 v2.zip", "工具 v2.zip"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"C:setup.exe", "setup.exe"},
        {"tab\tand\nnewline.txt", "tab_and_newline.txt"},
        {"", "download"},
        {"..", "download"},
        // Never the name of the engine's record beside a partial file, which would vouch for
        // that file.
        {".setup.exe.quorin-download", "_setup.exe.quorin-download"},
        // Within what the file system takes, cut at a letter's boundary, the extension kept.
        {long_stem + ".exe", long_stem.substr(0, 227) + ".exe"},
        {repeated("安装包", 33) + ".msi", repeated("安装包", 25) + ".msi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(target(c.suggested), in_folder(c.saved_as)) << c.suggested;
    }
    // Nothing was written anywhere: choosing a name creates no file.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(PageDownloadTarget, NumbersTheNameLikeTheEngineInsteadOfOverwriting) {
    touch("setup.exe");
    touch("setup (1).exe");
    EXPECT_EQ(target("setup.exe"), in_folder("setup (2).exe"));

    // A link that points elsewhere is no free name either, dangling or not.
    fs::create_symlink(root_ / "nowhere", folder_ / "notes.txt");
    EXPECT_EQ(target("notes.txt"), in_folder("notes (1).txt"));

    // A path an engine task will write to is taken before its file exists.
    quorin::download::DownloadTask task;
    task.id = "download_1";
    task.file_path = in_folder("tool.zip");
    tasks_.map.emplace(task.id, task);
    EXPECT_EQ(target("tool.zip"), in_folder("tool (1).zip"));
}

TEST_F(PageDownloadTarget, AFolderFullOfTheNameIsRefusedAtOnce) {
    touch("setup.exe");
    for (int n = 1; n <= 999; ++n) touch("setup (" + std::to_string(n) + ").exe");
    auto result = quorin::app::page_download_target(tasks_, "setup.exe");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "同名文件过多，无法选择文件名: setup.exe");
    EXPECT_EQ(target("other.exe"), in_folder("other.exe"));
}

TEST_F(PageDownloadTarget, CreatesAMissingFolderAndRefusesOneItCannotMake) {
    fs::remove_all(folder_);
    EXPECT_EQ(target("a.zip"), in_folder("a.zip"));
    EXPECT_TRUE(fs::is_directory(folder_));

    // A file where the folder should be: the download is refused, the file left alone.
    fs::path blocked = root_ / "blocked";
    std::ofstream(blocked) << "a file";
    ASSERT_TRUE(fs::is_regular_file(blocked));
    ASSERT_TRUE(quorin::download::set_download_directory(root_.string()).ok());
    std::ofstream(root_ / "config" / "Quillpost" / "download_config.json")
        << "{\"download_directory\": \"" << (blocked / "sub").string() << "\"}";
    auto result = quorin::app::page_download_target(tasks_, "a.zip");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("无法创建下载目录"), std::string::npos) << result.error();
    std::ifstream kept(blocked);
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, "a file");
}

// The page's download is placed from inside a callback of the web view, where an exception
// would end the program: a settings file that cannot be read as one answers, never throws.
TEST_F(PageDownloadTarget, AFolderWhereTheSettingsFileBelongsIsNoSetting) {
    const fs::path settings = root_ / "config" / "Quillpost" / "download_config.json";
    fs::remove(settings);
    fs::create_directories(settings);
    quorin::Result<std::string> result = quorin::fail("not answered");
    EXPECT_NO_THROW(result = quorin::app::page_download_target(tasks_, "a.zip"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, (root_ / "quorin" / "a.zip").string());
}

}  // namespace
