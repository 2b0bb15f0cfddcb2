// An address with a literal space or non-ASCII text is fetched as a browser sends it.
#include <gtest/gtest.h>

#include "download_fixture.hpp"

namespace quorin::multi_thread_downloader {
namespace {

using testing::DownloadTest;
using testing::file_sha256;

TEST_F(DownloadTest, SpacesAndNonAsciiInTheAddressAreSentEncoded) {
    constexpr std::uint64_t size = 2 * 1048576 + 3;
    const std::string sent = "/new%20setup/%E8%BD%AF%E4%BB%B6.bin";
    server.route(sent, test::Route::generated(size, 3));
    const std::string target = (folder / "file.bin").string();

    ASSERT_TRUE(
        download(downloader_with({}, util::steady_clock()), "/new setup/软件.bin", target).ok());
    EXPECT_EQ(file_sha256(target), test::pattern_sha256(3, size));
    const auto requests = server.log().for_path(sent);
    EXPECT_EQ(requests.size(), 4u);  // the probe and three ranges
    for (const test::Request& request : requests) EXPECT_EQ(request.target, sent);
}

}  // namespace
}  // namespace quorin::multi_thread_downloader
