// Download addresses as users paste them from a browser: a literal space or non-ASCII text in
// the path or query is sent percent-encoded, as the browser would send it.
#include <gtest/gtest.h>

#include "download/commands.hpp"
#include "download/registry_access.hpp"
#include "download/task_status.hpp"
#include "engine_fixture.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

using test::Route;

class BrowserUrls : public EngineTest {};

TEST_F(BrowserUrls, SpacesAndNonAsciiAreSentEncoded) {
    struct Case {
        std::string written;  // as the page hands it over
        std::string target;   // as the server must see it
    };
    const Case cases[] = {
        {"/setup files/app 1.2.bin", "/setup%20files/app%201.2.bin"},
        {"/软件/安装包.bin", "/%E8%BD%AF%E4%BB%B6/%E5%AE%89%E8%A3%85%E5%8C%85.bin"},
        {"/get?name=a b&v=中", "/get?name=a%20b&v=%E4%B8%AD"},
    };
    test::TestServer server;
    for (const Case& c : cases) {
        const std::string path = c.target.substr(0, c.target.find('?'));
        server.route(path, Route::generated(200'000, 5));
        auto id =
            create_download_task(host(), server.url(c.written), "file.bin", downloads_.string());
        ASSERT_TRUE(id.ok()) << id.error();
        ASSERT_TRUE(start_download(host(), *id).ok());
        services_->transfers.wait_idle();
        auto task = find_task(tasks(), *id);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->status, DownloadStatus::Completed)
            << c.written << ": " << last_error_line();
        EXPECT_EQ(test::sha256_hex(read_file(task->file_path)), test::pattern_sha256(5, 200'000));
        auto requests = server.log().for_path(path);
        ASSERT_EQ(requests.size(), 2u) << c.written;  // the size probe and the GET
        EXPECT_EQ(requests[1].target, c.target);
        ASSERT_TRUE(remove_download_task(host(), *id).ok());
        std::filesystem::remove(task->file_path);
    }
}

}  // namespace
}  // namespace quorin::download::testing
