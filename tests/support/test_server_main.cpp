// quorin-test-server: the loopback test server as a program, for ./run, the end-to-end tests and
// the benchmarks. Serves the files of a folder and generated files until SIGINT or SIGTERM.
//
//   quorin-test-server [--port N] [--root DIR] [--throttle BYTES_PER_SECOND]
//                      [--generate /path=SIZE[:SEED]]... [--fault /path=KIND:N[,KIND:N]...]...
//
// SIZE and N take a K, M or G suffix (powers of 1024). A fault KIND is reset, stall or close
// (after N body bytes), throttle (N bytes per second), times (only the first N requests get the
// faults), fail (the first N requests are answered 503), trickle (the head comes a line every N
// ms and never ends), length or headlength (the answers, or the answer to HEAD, announce a
// Content-Length of the digits given, past 64 bits too, whatever the body), chunked:1 (GET
// bodies in chunks, no length), change (the requests after the first N get a second version of
// the file: other bytes, other validators), resize (that version's size), validators (strong,
// weak or none: what names each version) or ignoreifrange:1 (a range is answered whatever
// If-Range says). In served .json files "{{origin}}"
// becomes http://127.0.0.1:PORT, so a catalogue can point at this same server on an ephemeral
// port. The first line on standard output is the port.
#include <signal.h>

#include <iostream>

#include "support/fixture_routes.hpp"
#include "support/server_options.hpp"
#include "support/test_server.hpp"

int main(int argc, char** argv) {
    using namespace quorin::test;
    auto options = parse_server_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr
            << "usage: quorin-test-server [--port N] [--root DIR] [--throttle BYTES_PER_SECOND] "
               "[--generate /path=SIZE[:SEED]]... [--fault /path=KIND:N[,KIND:N]...]...\n";
        return 2;
    }
    if (options->root && !std::filesystem::is_directory(*options->root)) {
        std::cerr << "not a folder: " << options->root->string() << "\n";
        return 2;
    }

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        TestServer server(options->port);
        std::map<std::string, Route> routes;
        if (options->root) routes = folder_routes(*options->root, server.origin());
        for (const auto& generated : options->generated) {
            routes[generated.path] = Route::generated(generated.size, generated.seed);
        }
        if (!apply_server_options(*options, routes)) {
            std::cerr << "a --fault names a path that is not served\n";
            return 2;
        }
        for (auto& [path, route] : routes) server.route(path, std::move(route));
        std::cout << server.port() << std::endl;

        int received = 0;
        sigwait(&stop_signals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "quorin-test-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
