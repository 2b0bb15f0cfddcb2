#include <gtest/gtest.h>

#include <filesystem>

#include "download/commands.hpp"
#include "engine_fixture.hpp"

namespace quorin::download::testing {
namespace {

namespace fs = std::filesystem;

class DownloadFolder : public EngineTest {
  protected:
    fs::path settings_file() const { return config_ / "Quillpost" / "download_config.json"; }
    std::string default_folder() const { return (home_ / "quorin").string(); }
};

TEST_F(DownloadFolder, FirstStartAnswersTheDefaultAndCreatesOnlyIt) {
    auto folder = get_download_directory();
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(*folder, default_folder());
    EXPECT_TRUE(fs::is_directory(default_folder()));
    EXPECT_FALSE(fs::exists(config_ / "Quillpost"));
}

TEST_F(DownloadFolder, SetWritesTheExactFormAndGetReadsItBack) {
    fs::path chosen = root_ / "Soft \"新\" \\ dir";
    fs::create_directories(chosen);
    ASSERT_TRUE(set_download_directory(chosen.string()).ok());
    std::string escaped = "\"" + root_.string() + "/Soft \\\"新\\\" \\\\ dir\"";
    EXPECT_EQ(read_file(settings_file()), "{\n  \"download_directory\": " + escaped + "\n}");
    EXPECT_EQ(*get_download_directory(), chosen.string());
}

TEST_F(DownloadFolder, ASetReplacesTheFileWholeInsteadOfRewritingItInPlace) {
    ASSERT_TRUE(set_download_directory(root_.string()).ok());
    std::string first = read_file(settings_file());
    // A second name for the first file's content: an in-place rewrite would change it too.
    fs::create_hard_link(settings_file(), root_ / "earlier");
    ASSERT_TRUE(set_download_directory(downloads_.string()).ok());
    EXPECT_EQ(read_file(root_ / "earlier"), first);
    EXPECT_EQ(*get_download_directory(), downloads_.string());
    // Nothing but the settings file is left behind in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(config_ / "Quillpost"), {}), 1);
}

TEST_F(DownloadFolder, StoredContentIsReadOnlyInItsStrictForm) {
    struct Case {
        const char* content;
        const char* answer;  // nullptr: the default folder
    };
    const Case cases[] = {
        {"{\"download_directory\":\"/a\"}", "/a"},
        {" \r\n\t{ \"download_directory\" : \"/b\" , \"other\": 1 }\n ", "/b"},
        {"{\"download_directory\":\"\"}", ""},
        {"{\"download_directory\":\"/gone/long/ago\"}", "/gone/long/ago"},
        {"{\"download_directory\":7}", nullptr},
        {"{\"download_directory\":null}", nullptr},
        {"{\"download_directory\":{}}", nullptr},
        {"[\"/a\"]", nullptr},
        {"{}", nullptr},
        {"{\"download_directory\":\"/a\"} x", nullptr},
        {"\xEF\xBB\xBF{\"download_directory\":\"/a\"}", nullptr},
        {"{\"download_directory\":\"/\xff\"}", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        write_file(settings_file(), c.content);
        auto folder = get_download_directory();
        ASSERT_TRUE(folder.ok());
        EXPECT_EQ(*folder, c.answer ? std::string(c.answer) : default_folder()) << c.content;
    }
}

TEST_F(DownloadFolder, SetRefusesWhatIsNotAnExistingFolderAndTouchesNothing) {
    write_file(root_ / "a-file", "x");
    struct Case {
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {"", "指定的路径不存在"},
        {(root_ / "missing").string(), "指定的路径不存在"},
        {(root_ / "a-file").string(), "指定的路径不是目录"},
    };
    for (const auto& c : cases) {
        auto result = set_download_directory(c.path);
        ASSERT_FALSE(result.ok()) << c.path;
        EXPECT_EQ(result.error(), c.error);
    }
    EXPECT_FALSE(fs::exists(config_));
}

TEST_F(DownloadFolder, RelativeFoldersAndTrailingSeparatorsAreStoredAsGiven) {
    fs::current_path(root_);
    fs::create_directories(root_ / "rel");
    ASSERT_TRUE(set_download_directory("rel/").ok());
    EXPECT_EQ(*get_download_directory(), "rel/");
    ASSERT_TRUE(set_download_directory(downloads_.string()).ok());
    EXPECT_EQ(*get_download_directory(), downloads_.string());
    fs::current_path("/");
}

TEST_F(DownloadFolder, AFileWhereTheSettingsFolderBelongs) {
    write_file(config_ / "Quillpost", "not a folder");
    auto result = set_download_directory(downloads_.string());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().starts_with("创建配置目录失败: ")) << result.error();
    EXPECT_EQ(*get_download_directory(), default_folder());
}

TEST_F(DownloadFolder, WithoutAnyConfigFolderGetFailsAndCreatesNothing) {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    auto folder = get_download_directory();
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "无法获取配置目录");
    auto set = set_download_directory(downloads_.string());
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), "无法获取配置目录");
}

}  // namespace
}  // namespace quorin::download::testing
