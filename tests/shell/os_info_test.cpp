#include <gtest/gtest.h>

#include <map>

#include "shell/services/os_info.hpp"

namespace quorin {
namespace {

TEST(OsInfo, LocaleIsABcp47TagFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::optional<std::string> locale;
    };
    const Case cases[] = {
        {{{"LANG", "zh_CN.UTF-8"}}, "zh-CN"},
        {{{"LANG", "en_US"}}, "en-US"},
        {{{"LANG", "de_DE@euro"}}, "de-DE"},
        {{{"LANG", "fr"}}, "fr"},
        {{{"LANG", "C.UTF-8"}}, std::nullopt},
        {{{"LANG", "POSIX"}}, std::nullopt},
        {{}, std::nullopt},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja-JP"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_TW.UTF-8"}}, "zh-TW"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, "en-US"},
    };
    for (const Case& c : cases) {
        auto lookup = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(shell::locale_from_environment(lookup), c.locale);
    }
}

TEST(OsInfo, PageValuesKeepTheirKeyOrder) {
    shell::OsInfo info{"linux", "12", "linux", "unix", "x86_64", "", "\n"};
    EXPECT_EQ(shell::os_info_json(info),
              R"({"platform":"linux","version":"12","os_type":"linux","family":"unix",)"
              R"("arch":"x86_64","exe_extension":"","eol":"\n"})");
}

}  // namespace
}  // namespace quorin
