// What one catalogue fetch costs the core in memory, along the road its answer takes in the
// program: the command through the real dispatcher (fetch, decode, the answer's JSON), then the
// script that hands the answer's envelope to the page (the web view takes it as it is, and the
// page parses the envelope in its own process). The body is
// SIZE copies of one control byte (0x01, written "\u0001" in JSON: six bytes for each), from a
// loopback server in this process that holds no body; FRAMING "exact" sends a Content-Length,
// "unframed" none (the body ends when the connection closes), so only what arrives is counted.
// Prints the peak resident memory (VmHWM) after each step, in MB.
//   catalogue-fetch-memory-bench SIZE_BYTES exact|unframed
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "shell/bridge/page_call.hpp"
#include "support/headless_app.hpp"
#include "support/test_server.hpp"

namespace {

// The peak resident set of this process so far, in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return -1;
}

void report(const char* step, std::size_t bytes) {
    std::printf("%-26s %12zu bytes   peak %7.1f MB\n", step, bytes, peak_mb());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quorin;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE_BYTES exact|unframed\n", argv[0]);
        return 2;
    }
    const std::uint64_t size = std::strtoull(argv[1], nullptr, 10);
    const std::string framing = argv[2];
    test::TestServer server;
    test::Route hostile = test::Route::filled(size, '\x01');
    hostile.headers.set("Content-Type", "application/json");
    if (framing == "unframed") hostile.length = test::Length::Absent;
    server.route("/store/app.json", hostile);

    testing::HeadlessApp app;
    report("before the fetch", 0);
    testing::Answer answer =
        app.invoke("fetch_remote_json", nlohmann::json{{"url", server.url("/store/app.json")}});
    report(answer.ok ? "command answered" : "command refused", answer.text.size());
    if (!answer.ok) std::printf("  %s\n", answer.text.c_str());

    std::string script = shell::page_answer_script({"page", 1}, std::move(answer));
    answer = {};
    report("script for the page", script.size());
    return 0;
}
