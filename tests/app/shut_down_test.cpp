// The end of the process: queued commands no longer start, every download is paused where it
// stands, and the single-stream transfers are waited for, their files left resumable.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <asio/post.hpp>

#include "app/core_state.hpp"
#include "app/shut_down.hpp"
#include "commands/engine_host_of.hpp"
#include "download/commands.hpp"
#include "download/download_record.hpp"
#include "download/registry_access.hpp"
#include "download/services.hpp"
#include "support/headless_host.hpp"
#include "support/test_server.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace download = quorin::download;

// Starts a throttled transfer through the engine, waits for its first bytes, adds the channel of a
// second, multi-thread download, then stops everything with one call. The checks after that call
// read status, file, record and channel without waiting, so the pausing must be complete by the
// time it returns.
TEST(ShutDown, StopsCommandsAndPausesEveryDownloadLeavingItResumable) {
    quorin::test::TestServer server;
    quorin::test::Route crawling = quorin::test::Route::generated(8 * 1024 * 1024, 3);
    // 8 MiB at 256 KiB per second takes about 32 seconds, so the transfer is far from done when
    // the stop follows its first bytes.
    crawling.faults.bytes_per_second = 256 * 1024;
    server.route("/big.bin", crawling);
    const fs::path folder =
        fs::temp_directory_path() / ("quorin-shut-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    auto states = std::make_shared<quorin::shell::StateManager>();
    quorin::app::manage_registries(*states, quorin::app::create_registries());
    // `stop_work` is handed only the state manager, the pool and a time limit, so the services are
    // registered there; this pointer stays to count running transfers afterwards.
    auto services = std::make_shared<download::DownloadServices>(quorin::util::steady_clock(),
                                                                 download::curl_transport());
    states->manage(services);
    auto pool = std::make_shared<asio::thread_pool>(2);
    const quorin::shell::AppHandle app(std::make_shared<quorin::testing::HeadlessHost>(), states,
                                       pool);
    const download::EngineHost host = quorin::commands::engine_host_of(app);

    auto id =
        download::create_download_task(host, server.url("/big.bin"), std::nullopt, folder.string());
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(download::start_download(host, *id).ok());
    const std::string path = (folder / "big.bin").string();
    // Polls for about 30 seconds at most. `exists` comes first because `file_size` throws for a
    // missing file.
    for (int i = 0; i < 3000 && !(fs::exists(path) && fs::file_size(path) > 0); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // A multi-thread download, as its registry entry and a listening chunk worker show it.
    auto [sender, worker] =
        quorin::util::broadcast_channel<quorin::multi_thread_downloader::DownloadControl>(
            download::kControlChannelCapacity);
    // The sender moves into the registry and the test keeps the receiver, so what is sent through
    // the entry can be read below.
    states->get<download::MultiThreadControlMap>()->map.emplace("mt", std::move(sender));

    EXPECT_TRUE(quorin::app::stop_work(*states, *pool, 30s));

    EXPECT_EQ(services->transfers.running(), 0u);
    EXPECT_EQ(download::find_task(*states->get<download::DownloadTaskMap>(), *id)->status,
              download::DownloadStatus::Paused);
    const std::uint64_t written = fs::file_size(path);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 8u * 1024 * 1024);
    auto record = download::read_record(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->url, server.url("/big.bin"));
    quorin::multi_thread_downloader::DownloadControl told{};
    // `told` means something only once a message has arrived, so the status is asserted first.
    ASSERT_EQ(worker.try_recv(told), quorin::util::RecvStatus::Message);
    EXPECT_EQ(told, quorin::multi_thread_downloader::DownloadControl::Pause);

    // Atomic because a pool thread would set it; the 200 ms give a pool that still runs time to do
    // so.
    std::atomic<bool> ran{false};
    asio::post(*pool, [&ran] { ran = true; });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(ran);
    fs::remove_all(folder);
}

}  // namespace
