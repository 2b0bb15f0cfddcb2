#include "net/request_url.hpp"

#include <gtest/gtest.h>

namespace quorin::net {
namespace {

TEST(RequestUrl, WritesTheAddressAsABrowserSendsIt) {
    struct Case {
        std::string url;
        std::string sent;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a b.exe", "http://127.0.0.1:8080/a%20b.exe"},
        {"http://example.com/软件/安装.exe",
         "http://example.com/%E8%BD%AF%E4%BB%B6/%E5%AE%89%E8%A3%85.exe"},
        {"http://example.com/q?name=a b&x=中", "http://example.com/q?name=a%20b&x=%E4%B8%AD"},
        {"HTTP://Example.COM:80/./x/../y", "http://example.com/y"},
        {"https://example.com:443/", "https://example.com/"},
        {"http://example.com/file#part", "http://example.com/file"},
        {"http://example.com\\a\\b", "http://example.com/a/b"},
        {"  http://example.com/trimmed \n", "http://example.com/trimmed"},
        {"http://bücher.example/", "http://xn--bcher-kva.example/"},
        {"http://user:pw@example.com/", "http://user:pw@example.com/"},
        {"http://[::1]:9/x", "http://[::1]:9/x"},
        {"http://0x7f.1/", "http://127.0.0.1/"},
        {"http://example.com/already%20encoded", "http://example.com/already%20encoded"},
    };
    for (const Case& c : cases) {
        Result<std::string> sent = request_url(c.url);
        ASSERT_TRUE(sent) << c.url << ": " << sent.error();
        EXPECT_EQ(*sent, c.sent) << c.url;
    }
}

TEST(RequestUrl, RefusesWhatABrowserRefuses) {
    for (const char* url : {"", "app.json", "http://", "http://exa mple.com/", "http://[::1/",
                            "http://example.com:99999/", "http://256.256.256.256/"}) {
        EXPECT_FALSE(request_url(url)) << url;
    }
}

TEST(OriginOf, WritesTheDefaultPortOut) {
    struct Case {
        std::string url;
        std::string origin;
    };
    const Case cases[] = {
        {"http://example.com/x", "example.com:80"},
        {"https://example.com/x", "example.com:443"},
        {"http://127.0.0.1:8080/x", "127.0.0.1:8080"},
        {"http://[::1]:9/x", "[::1]:9"},
    };
    for (const Case& c : cases) {
        Result<util::WebUrl> parsed = util::parse_web_url(c.url);
        ASSERT_TRUE(parsed) << c.url;
        EXPECT_EQ(origin_of(*parsed), c.origin) << c.url;
    }
}

}  // namespace
}  // namespace quorin::net
