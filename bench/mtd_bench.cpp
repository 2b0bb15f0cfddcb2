// mtd-bench URL TARGET: one download through start_multi_thread_download, as the program
// would run it; prints the seconds from the command to the completion event.
#include <chrono>
#include <cstdio>
#include <string>

#include "multi_thread_downloader/commands.hpp"
#include "multi_thread_downloader/download_job.hpp"
#include "multi_thread_downloader/recording_host.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mtd-bench URL TARGET\n");
        return 2;
    }
    using namespace quorin::multi_thread_downloader;
    testing::RecordingHost app;
    const auto started = std::chrono::steady_clock::now();
    if (!start_multi_thread_download(app.host, "bench", argv[1], argv[2]).ok()) return 1;
    const std::string outcome = app.events->wait_for_outcome(std::chrono::hours(1));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    app.wait_until_no_entry("bench");
    std::printf("%.3f\n", seconds);
    return outcome == kCompletedEvent ? 0 : 1;
}
