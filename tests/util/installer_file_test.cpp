#include "util/installer_file.hpp"

#include <gtest/gtest.h>

namespace quorin::util {
namespace {

struct InstallerCase {
    const char* path;
    bool installer;
};

TEST(IsInstallerFile, DecidesByTheLowerCasedExtensionOfTheLastComponent) {
    const InstallerCase cases[] = {
        {"setup.EXE", true},
        {"pkg.AppImage", true},
        {"a.b.msi", true},
        {"C:/Downloads/tool.Deb", true},
        {R"(D:\quorin\app.dmg)", true},
        {"x.pkg", true},
        {"x.rpm", true},
        {R"(C:\dl\setup.exe\)", true},  // a trailing separator is no component
        {"..exe", true},                // two dots: the extension is "exe"
        {"setup.P\u212AG", true},       // KELVIN SIGN lower-cases to k
        {"setup.exe.zip", false},
        {"readme", false},
        {".exe", false},
        {"archive.", false},
        {"setup.exe ", false},
        {R"(C:\dl.exe\readme)", false},
        {"C:/dl.exe/readme", false},
        {"..", false},
        {"", false},
        {"setup.ex", false},
        {"setup.exee", false},
        {"setup.\u0130XE", false},  // İ lower-cases to i + combining dot
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_installer_file(c.path), c.installer) << c.path;
    }
}

TEST(WindowsPathExtension, DistinguishesNoExtensionFromAnEmptyOne) {
    EXPECT_EQ(windows_path_extension("archive."), std::optional<std::string_view>(""));
    EXPECT_EQ(windows_path_extension("readme"), std::nullopt);
    EXPECT_EQ(windows_path_extension(R"(a\b.txt//)"), std::optional<std::string_view>("txt"));
    EXPECT_EQ(windows_path_extension("dir.d/.hidden"), std::nullopt);
}

}  // namespace
}  // namespace quorin::util
