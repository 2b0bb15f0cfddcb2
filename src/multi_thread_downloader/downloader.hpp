#pragma once
// The downloader value: a handle on the shared HTTP client plus its settings. Copies share
// the client; each download and each of its chunk workers holds a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "download/engine_host.hpp"
#include "download/registries.hpp"
#include "multi_thread_downloader/chunk_plan.hpp"
#include "multi_thread_downloader/config.hpp"
#include "multi_thread_downloader/http_client.hpp"
#include "util/clock.hpp"
#include "util/result.hpp"
#include "util/thread_starter.hpp"

namespace quorin::multi_thread_downloader {

using ControlReceiver = util::BroadcastReceiver<DownloadControl>;

struct MultiThreadDownloader {
    HttpClient client;
    MultiThreadConfig config;
    std::shared_ptr<util::Clock> clock = util::steady_clock();  // retry waits, report cycle
    std::shared_ptr<util::ThreadStarter> threads =
        util::system_threads();  // job, reporter, workers

    std::vector<ChunkInfo> plan_chunks(std::uint64_t size) const {
        return multi_thread_downloader::plan_chunks(config, size);
    }

    // Fetches `url` into `file_path` by ranges side by side; reports completion by event.
    // Ends with the error text when the download did not complete (cancelled included).
    Result<void> download(const download::EngineHost& host, const std::string& task_id,
                          const std::string& url, const std::string& file_path,
                          ControlReceiver control) const;
};

// The settings of the shared client of `default_downloader`: the defaults, with plain-http
// origins that speak h2c from $QUORIN_H2C_ORIGINS (comma-separated "host:port").
HttpClientOptions default_client_options();

// The one process-wide downloader, built on first use, exactly once even when several
// starts arrive together. A failed build is not kept; the next call tries again.
// Fails with "Failed to create HTTP client: ...", which the caller writes to standard error.
Result<MultiThreadDownloader> default_downloader();

}  // namespace quorin::multi_thread_downloader
