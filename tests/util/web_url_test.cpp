#include "util/web_url.hpp"

#include <gtest/gtest.h>

namespace quorin::util {
namespace {

struct Case {
    std::string input;
    std::optional<std::string> href;  // none: the parse fails
};

std::optional<std::string> href_of(std::string_view input, const WebUrl* base = nullptr) {
    auto result = parse_web_url(input, base);
    if (!result) return std::nullopt;
    return result->href();
}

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
    for (const auto& c : cases) EXPECT_EQ(href_of(c.input), c.href) << "input [" << c.input << "]";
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
        EXPECT_EQ(href_of(c.input, &*base), c.href) << "reference [" << c.input << "]";
    }
    EXPECT_EQ(base->href_without_fragment(), "http://127.0.0.1:9000/store/hop/3?x=1");
}

// ASCII names are only lower-cased, whatever their "xn--" labels hold; names with other
// characters go through UTS #46 and fail on what it refuses.
TEST(WebUrl, HostsTakeTheDomainToAsciiSteps) {
    std::string long_name;
    for (int i = 0; i < 300; ++i) long_name += "ß.";
    std::string long_ascii;
    for (int i = 0; i < 300; ++i) long_ascii += "xn--zca.";
    const Case cases[] = {
        {"http://Xn--/", "http://xn--/"},
        {"https://xn--/", "https://xn--/"},
        {"http://a.b.c.xn--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
        {"http://a.b.c.XN--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
        {"http://10.0.0.xN--pokxncvks", "http://10.0.0.xn--pokxncvks/"},
        {"http://xn--1ug.example/", "http://xn--1ug.example/"},
        {"http://%41.example/", "http://a.example/"},
        {"http://xn--ZCA.ß/", "http://xn--zca.xn--zca/"},
        {"http://faß.ExAmPlE/", "http://xn--fa-hia.example/"},
        {"http://\u1e9e.de/", "http://xn--zca.de/"},
        {"http://a†--/", "http://xn--a---kp0a/"},
        {"http://-x.ß/", "http://-x.xn--zca/"},
        {"http://x..ß/", "http://x..xn--zca/"},
        {"http://a\u00adb/", "http://ab/"},
        {"http://≠/", "http://xn--1ch/"},
        {"http://" + long_name, "http://" + long_ascii + "/"},
        {"http://xn--a.ß/", std::nullopt},
        {"http://xn--.ß/", std::nullopt},
        {"http://xn--abc-.ß/", std::nullopt},
        {"http://xn--xn---epa.ß/", std::nullopt},
        {"http://xn--tešla/", std::nullopt},
        {"http://\u200d.example/", std::nullopt},
        {"http://\u064aa/", std::nullopt},
        {"http://\ufffd.com/", std::nullopt},
        {"http://%EF%BF%BD.com/", std::nullopt},
        {"http://a%FF.com/", std::nullopt},
        {"http://%C2%AD/", std::nullopt},
        {"http://a%25b/", std::nullopt},
        {"http://ß.a%2Fb/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(href_of(c.input), c.href) << "input [" << c.input << "]";
}

TEST(WebUrl, WhatItWritesParsesBackToItself) {
    const struct {
        std::string base;
        std::string reference;
    } cases[] = {
        {"http://127.0.0.1:8080/a/b?q", "//Xn--"},
        {"http://127.0.0.1:8080/a/b?q", "//XN--ZCA.ß/p"},
        {"http://127.0.0.1:8080/a/b?q", "//\u1e9e.Xn--ZCA:80/%2e/x?y#z"},
    };
    for (const auto& c : cases) {
        auto base = parse_web_url(c.base);
        ASSERT_TRUE(base) << c.base;
        auto url = parse_web_url(c.reference, &*base);
        ASSERT_TRUE(url) << "reference [" << c.reference << "]";
        auto again = parse_web_url(url->href());
        ASSERT_TRUE(again) << url->href();
        EXPECT_EQ(again->href(), url->href()) << "reference [" << c.reference << "]";
    }
}

}  // namespace
}  // namespace quorin::util
