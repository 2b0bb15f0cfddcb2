#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>

#include "multi_thread_downloader/downloader.hpp"

namespace quorin::multi_thread_downloader {

HttpClientOptions default_client_options() {
    HttpClientOptions options;
    options.timeout_seconds = MultiThreadConfig{}.timeout_seconds;
    if (const char* listed = std::getenv("QUORIN_H2C_ORIGINS")) {
        std::stringstream origins(listed);
        for (std::string origin; std::getline(origins, origin, ',');)
            if (!origin.empty()) options.h2c_origins.push_back(origin);
    }
    return options;
}

Result<MultiThreadDownloader> default_downloader() {
    static std::mutex mutex;
    static std::optional<MultiThreadDownloader> built;
    std::lock_guard lock(mutex);
    if (!built) {
        Result<HttpClient> client = HttpClient::create(default_client_options());
        if (!client) return fail("Failed to create HTTP client: " + client.error());
        built = MultiThreadDownloader{.client = std::move(client.value()), .config = {}};
    }
    return *built;
}

}  // namespace quorin::multi_thread_downloader
