#include <gtest/gtest.h>

#include "config/update_server.hpp"

namespace quorin::config {
namespace {

struct OriginCase {
    const char* text;
    const char* origin;  // null: rejected
};

class UpdateServerOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(UpdateServerOrigin, AcceptsOnlyAnHttpOrigin) {
    const OriginCase& param = GetParam();
    Result<std::string> origin = parse_update_server(param.text);
    if (param.origin == nullptr) {
        ASSERT_FALSE(origin.ok()) << *origin;
        EXPECT_NE(origin.error().find(param.text), std::string::npos) << origin.error();
    } else {
        ASSERT_TRUE(origin.ok()) << origin.error();
        EXPECT_EQ(*origin, param.origin);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateServerOrigin,
    ::testing::Values(
        OriginCase{"http://127.0.0.1:43121", "http://127.0.0.1:43121"},
        OriginCase{"http://127.0.0.1:43121/", "http://127.0.0.1:43121"},
        OriginCase{"HTTP://Updates.Example.ORG", "http://updates.example.org"},
        OriginCase{"http://[::1]:8080", "http://[::1]:8080"},
        OriginCase{"http://[::1]", "http://[::1]"},
        OriginCase{"http://localhost:65535", "http://localhost:65535"},
        OriginCase{"https://127.0.0.1:443", nullptr}, OriginCase{"127.0.0.1:8080", nullptr},
        OriginCase{"http://", nullptr}, OriginCase{"http://:8080", nullptr},
        OriginCase{"http://127.0.0.1:0", nullptr}, OriginCase{"http://127.0.0.1:65536", nullptr},
        OriginCase{"http://127.0.0.1:", nullptr}, OriginCase{"http://127.0.0.1:80a", nullptr},
        OriginCase{"http://127.0.0.1:8080/store", nullptr},
        OriginCase{"http://127.0.0.1:8080//", nullptr}, OriginCase{"http://127.0.0.1?x=1", nullptr},
        OriginCase{"http://127.0.0.1#top", nullptr}, OriginCase{"http://user@127.0.0.1", nullptr},
        OriginCase{" http://127.0.0.1", nullptr}, OriginCase{"http://127.0.0.1 ", nullptr},
        OriginCase{"http://[::1", nullptr}, OriginCase{"http://[]:80", nullptr},
        OriginCase{"http://-host", nullptr}, OriginCase{"http://a'b", nullptr}));

TEST(UpdateServerChoice, UsesTheVariableOrReportsItAndFallsBack) {
    UpdateServerChoice unset = choose_update_server(nullptr);
    EXPECT_EQ(unset.origin, kDefaultUpdateServer);
    EXPECT_FALSE(unset.warning);

    EXPECT_EQ(choose_update_server("").origin, kDefaultUpdateServer);
    EXPECT_FALSE(choose_update_server("").warning);

    UpdateServerChoice set = choose_update_server("http://127.0.0.1:9/");
    EXPECT_EQ(set.origin, "http://127.0.0.1:9");
    EXPECT_FALSE(set.warning);

    UpdateServerChoice invalid = choose_update_server("ftp://mirror");
    EXPECT_EQ(invalid.origin, kDefaultUpdateServer);
    ASSERT_TRUE(invalid.warning);
    EXPECT_NE(invalid.warning->find("QUORIN_UPDATE_SERVER"), std::string::npos);
    EXPECT_NE(invalid.warning->find("ftp://mirror"), std::string::npos);
    EXPECT_NE(invalid.warning->find(std::string(kDefaultUpdateServer)), std::string::npos);
    EXPECT_EQ(invalid.warning->find('\n'), std::string::npos) << "one plain line";
}

TEST(UpdateServerChoice, TheDefaultIsItselfAValidOrigin) {
    Result<std::string> origin = parse_update_server(kDefaultUpdateServer);
    ASSERT_TRUE(origin.ok()) << origin.error();
    EXPECT_EQ(*origin, kDefaultUpdateServer);
}

TEST(UpdateServerPageScript, PlacesTheOriginAsAQuotedReadOnlyValue) {
    EXPECT_EQ(update_server_page_script("http://127.0.0.1:9"),
              "Object.defineProperty(window, '__QUORIN_UPDATE_SERVER__', "
              "{value: \"http://127.0.0.1:9\"});");
    // Whatever reaches it stays one string literal.
    EXPECT_EQ(
        update_server_page_script("a\"b\\c"),
        "Object.defineProperty(window, '__QUORIN_UPDATE_SERVER__', {value: \"a\\\"b\\\\c\"});");
}

}  // namespace
}  // namespace quorin::config
