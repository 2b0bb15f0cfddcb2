// The single-stream transport hands the body over piece by piece from libcurl's own buffer; a
// piece the reader leaves is kept and handed over first on the next read.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "download/http_transport.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::download {
namespace {

using test::Route;

constexpr std::uint64_t kSize = 2 * 1024 * 1024 + 5;
constexpr std::uint64_t kSeed = 23;

TEST(CurlTransport, APieceLeftIsHandedOverAgainSoTheBodyArrivesWholeAndInOrder) {
    test::TestServer server;
    server.route("/body.bin", Route::generated(kSize, kSeed));
    auto client = curl_transport()->make_client({});
    ASSERT_TRUE(client.ok()) << client.error();
    SendResult sent = (*client)->send({"GET", server.url("/body.bin"), {}}, {});
    ASSERT_NE(sent.reply, nullptr) << sent.error.message;
    ASSERT_EQ(sent.reply->head().status, 200);

    // Every other read leaves the first piece it is offered.
    std::string body;
    bool leave = true;
    std::size_t left = 0;
    ReadResult read;
    do {
        read = sent.reply->read(
            [&](std::span<const char> piece) {
                EXPECT_FALSE(piece.empty());
                if (leave) {
                    ++left;
                    return false;
                }
                body.append(piece.data(), piece.size());
                return true;
            },
            {});
        leave = !leave;
    } while (read.status == ReadStatus::Data);

    EXPECT_EQ(read.status, ReadStatus::End) << read.error.message;
    EXPECT_GT(left, 1u);
    EXPECT_EQ(body.size(), kSize);
    EXPECT_EQ(test::sha256_hex(body), test::pattern_sha256(kSeed, kSize));
    // After the end every read answers the end again and hands nothing over.
    bool offered = false;
    EXPECT_EQ(sent.reply->read([&](std::span<const char>) { return offered = true; }, {}).status,
              ReadStatus::End);
    EXPECT_FALSE(offered);
}

}  // namespace
}  // namespace quorin::download
