// Downloads over HTTP/2: h2 negotiated over TLS, and h2c for an origin configured as such.
#include <gtest/gtest.h>

#include "download_fixture.hpp"
#include "support/h2_front.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using testing::DownloadTest;
using testing::file_sha256;

constexpr std::uint64_t kSeed = 23;
constexpr std::uint64_t kSize = 10485765;  // 9 ranges

class Http2Download : public DownloadTest {
  protected:
    void SetUp() override {
        DownloadTest::SetUp();
        server.route("/file.bin", test::Route::generated(kSize, kSeed));
        ASSERT_EQ(front.error(), "");
    }

    HttpClientOptions trusting_front() const {
        HttpClientOptions options;
        options.ca_file = front.ca_file();
        options.h2c_origins = {front.h2c_origin()};
        return options;
    }

    test::H2Front front{server.port()};
};

TEST_F(Http2Download, TheClientSpeaksHttp2WhereTheServerOffersIt) {
    struct Case {
        const char* name;
        std::string url;
        HttpClientOptions options;
        const char* version;
    };
    HttpClientOptions plain;
    plain.ca_file = front.ca_file();
    const Case cases[] = {
        {"h2 by ALPN", front.tls_url("/file.bin"), trusting_front(), "2"},
        {"h2c where configured", front.h2c_url("/file.bin"), trusting_front(), "2"},
        {"HTTP/1.1 on other plain origins", front.h2c_url("/file.bin"), plain, "1.1"},
        {"HTTP/1.1 server", server.url("/file.bin"), trusting_front(), "1.1"},
    };
    for (const Case& c : cases) {
        Result<HttpClient> client = HttpClient::create(c.options);
        ASSERT_TRUE(client.ok());
        Result<ResponseHead> head = client->session().head(c.url);
        ASSERT_TRUE(head.ok()) << c.name << ": " << head.error();
        EXPECT_EQ(head->status, 200) << c.name;
        EXPECT_EQ(head->http_version, c.version) << c.name;
        EXPECT_EQ(head->find("content-length") ? *head->find("content-length") : "",
                  std::to_string(kSize))
            << c.name;
    }
}

TEST_F(Http2Download, AnUntrustedCertificateFailsTheProbe) {
    Result<HttpClient> client = HttpClient::create({});
    ASSERT_TRUE(client.ok());
    EXPECT_FALSE(client->session().head(front.tls_url("/file.bin")).ok());
}

TEST_F(Http2Download, FetchesEveryRangeByteExactOverH2AndH2c) {
    const std::pair<const char*, std::string> urls[] = {
        {"h2", front.tls_url("/file.bin")},
        {"h2c", front.h2c_url("/file.bin")},
    };
    const auto downloader = downloader_with({}, util::steady_clock(), trusting_front());
    for (const auto& [name, url] : urls) {
        server.log().clear();
        const std::string target = (folder / (std::string(name) + ".bin")).string();
        auto [sender, receiver] = util::broadcast_channel<DownloadControl>(10);
        const Result<void> result =
            downloader.download(app.host, name, url, target, std::move(receiver));
        ASSERT_TRUE(result.ok()) << name << ": " << result.error();
        EXPECT_EQ(file_sha256(target), test::pattern_sha256(kSeed, kSize)) << name;
        EXPECT_EQ(ranges_requested("/file.bin").size(), 9u) << name;
    }
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
