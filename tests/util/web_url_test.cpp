#include "util/web_url.hpp"

#include <gtest/gtest.h>

namespace quorin::util {
namespace {

struct Case {
    std::string input;
    std::optional<std::string> href;  // none: the parse fails
};

TEST(WebUrl, WritesAddressesBackAsParsed) {
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"HTTP://Example.COM:80/a", "http://example.com/a"},
        {"https://example.com:443", "https://example.com/"},
        {"https://example.com:8443/x?y#z", "https://example.com:8443/x?y#z"},
        {"  http://h/a b\t\n  ", "http://h/a%20b"},
        {"http://h/a/./b/../c/..", "http://h/a/"},
        {"http://h/%2e%2E/x", "http://h/x"},
        {"http:\\\\h\\a\\b", "http://h/a/b"},
        {"http:h/p", "http://h/p"},
        {"http://h/中?q=中 '", "http://h/%E4%B8%AD?q=%E4%B8%AD%20%27"},
        {"http://user:pa ss@h/", "http://user:pa%20ss@h/"},
        {"http://0x7f.1/", "http://127.0.0.1/"},
        {"http://2130706433/", "http://127.0.0.1/"},
        {"http://[0:0::1]:8080/", "http://[::1]:8080/"},
        {"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/"},
        {"http://例子.测试/", "http://xn--fsqu00a.xn--0zwm56d/"},
        {"ftp://files.example/pub", "ftp://files.example/pub"},
        {"file:///etc/hosts", "file:///etc/hosts"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"app.json", std::nullopt},
        {"/store/app.json", std::nullopt},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {"http://h:99999/", std::nullopt},
        {"http://h:8x/", std::nullopt},
        {"http://a b/", std::nullopt},
        {"http://256.0.0.1/", std::nullopt},
        {"http://[::1/", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = parse_web_url(c.input);
        std::optional<std::string> href;
        if (result) href = result->href();
        EXPECT_EQ(href, c.href) << "input [" << c.input << "]";
    }
}

TEST(WebUrl, ResolvesReferencesAgainstABase) {
    auto base = parse_web_url("http://127.0.0.1:9000/store/hop/3?x=1#f");
    ASSERT_TRUE(base);
    const Case cases[] = {
        {"4", "http://127.0.0.1:9000/store/hop/4"},
        {"../end", "http://127.0.0.1:9000/store/end"},
        {"/final", "http://127.0.0.1:9000/final"},
        {"?y=2", "http://127.0.0.1:9000/store/hop/3?y=2"},
        {"#g", "http://127.0.0.1:9000/store/hop/3?x=1#g"},
        {"", "http://127.0.0.1:9000/store/hop/3?x=1"},
        {"//localhost:81/a", "http://localhost:81/a"},
        {"https://other/", "https://other/"},
        {"http:sibling", "http://127.0.0.1:9000/store/hop/sibling"},
    };
    for (const auto& c : cases) {
        auto result = parse_web_url(c.input, &*base);
        std::optional<std::string> href;
        if (result) href = result->href();
        EXPECT_EQ(href, c.href) << "reference [" << c.input << "]";
    }
    EXPECT_EQ(base->href_without_fragment(), "http://127.0.0.1:9000/store/hop/3?x=1");
}

}  // namespace
}  // namespace quorin::util
