// bench-download-memory URL FOLDER [COUNT] [keep-events]: downloads URL COUNT times (3000
// unless told) through the real dispatcher on a headless host, as the page calls it:
// create_download_task, start_download, and remove_download_task once the task has completed.
// Prints resident memory and the heap in use after a warm-up and after the last download, and
// what each download left behind. With "keep-events" the host keeps every event it is given,
// as the core tests' host does, to show what that log alone costs. The figures go to standard
// error: standard output carries the engine's log lines.
#include <malloc.h>  // mallinfo2, malloc_trim: real growth versus memory the allocator keeps
#include <unistd.h>  // sysconf(_SC_PAGESIZE)

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "download/services.hpp"
#include "support/headless_app.hpp"

namespace {

using quorin::testing::HeadlessApp;

struct Memory {
    double resident_kb = 0;
    double heap_in_use_kb = 0;  // bytes handed out by malloc and not yet freed
};

Memory measure() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    const double page_kb = static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
    const struct mallinfo2 heap = ::mallinfo2();
    return {static_cast<double>(resident) * page_kb,
            static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0};
}

using Json = nlohmann::json;

// One download from creation to removal; false when it did not complete.
bool download_once(const HeadlessApp& app, const std::string& url, const std::string& folder) {
    const auto created =
        app.invoke("create_download_task", Json{{"url", url}, {"downloadPath", folder}});
    if (!created.ok) {
        std::fprintf(stderr, "create: %s\n", created.text.c_str());
        return false;
    }
    const std::string id = Json::parse(created.text).get<std::string>();
    if (const auto started = app.invoke("start_download", Json{{"taskId", id}}); !started.ok) {
        std::fprintf(stderr, "start: %s\n", started.text.c_str());
        return false;
    }
    // The job was spawned before start_download answered.
    quorin::download::services_of(app.handle().states())->transfers.wait_idle();
    const auto progress = app.invoke("get_download_progress", Json{{"taskId", id}});
    const bool completed =
        progress.ok && Json::parse(progress.text).value("status", "") == "Completed";
    if (!completed)
        std::fprintf(stderr, "%s did not complete: %s\n", id.c_str(), progress.text.c_str());
    (void)app.invoke("remove_download_task", Json{{"taskId", id}});
    return completed;
}

void print(const char* when, const Memory& memory) {
    std::fprintf(stderr, "%-30s resident %9.1f KB, heap in use %9.1f KB\n", when,
                 memory.resident_kb, memory.heap_in_use_kb);
}

}  // namespace

int main(int argc, char** argv) {
    const bool keep_events = argc == 5 && std::string(argv[4]) == "keep-events";
    if (argc < 3 || argc > 5 || (argc == 5 && !keep_events)) {
        std::fprintf(stderr, "usage: bench-download-memory URL FOLDER [COUNT] [keep-events]\n");
        return 2;
    }
    const std::string url = argv[1];
    const std::string folder = argv[2];
    const int count = argc >= 4 ? std::stoi(argv[3]) : 3000;
    // The first downloads set up what lives for the whole process (libcurl, OpenSSL, the
    // allocator's arenas); they are not what a download leaves behind.
    constexpr int kWarmUp = 100;

    HeadlessApp app;
    if (!keep_events) app.host().stop_keeping_events();

    for (int i = 0; i < kWarmUp; ++i)
        if (!download_once(app, url, folder)) return 1;
    const Memory before = measure();
    ::malloc_trim(0);
    const Memory before_trimmed = measure();
    for (int i = 0; i < count; ++i)
        if (!download_once(app, url, folder)) return 1;
    const Memory after = measure();
    ::malloc_trim(0);
    const Memory after_trimmed = measure();

    std::fprintf(stderr, "downloads: %d, after %d of warm-up; events %s\n", count, kWarmUp,
                 keep_events ? "kept by the host" : "not kept");
    print("after the warm-up:", before);
    print("after the downloads:", after);
    print("trimmed, after the warm-up:", before_trimmed);
    print("trimmed, after the downloads:", after_trimmed);
    std::fprintf(stderr,
                 "per download: resident %.3f KB, heap in use %.3f KB, resident trimmed %.3f KB\n",
                 (after.resident_kb - before.resident_kb) / count,
                 (after.heap_in_use_kb - before.heap_in_use_kb) / count,
                 (after_trimmed.resident_kb - before_trimmed.resident_kb) / count);
    return 0;
}
