// quorin-test-server: the loopback test server as a program, for ./run, the end-to-end tests and
// the benchmarks. Serves the files of a folder and generated files until SIGINT or SIGTERM.
//
//   quorin-test-server [--port N] [--root DIR] [--throttle BYTES_PER_SECOND]
//                      [--generate /path=SIZE[:SEED]]...
//
// SIZE takes a K, M or G suffix (powers of 1024). In served .json files "{{origin}}" becomes
// http://127.0.0.1:PORT, so a catalogue can point at this same server on an ephemeral port.
// The first line on standard output is the port.
#include <signal.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/fixture_routes.hpp"
#include "support/test_server.hpp"

namespace {

using quorin::test::Route;

struct Generated {
    std::string path;
    std::uint64_t size = 0;
    std::uint64_t seed = 1;
};

struct Options {
    std::uint16_t port = 0;
    std::optional<std::filesystem::path> root;
    std::uint64_t throttle = 0;
    std::vector<Generated> generated;
};

std::optional<std::uint64_t> parse_size(std::string_view text) {
    std::uint64_t multiplier = 1;
    if (!text.empty()) {
        switch (text.back()) {
            case 'K':
                multiplier = 1ull << 10;
                break;
            case 'M':
                multiplier = 1ull << 20;
                break;
            case 'G':
                multiplier = 1ull << 30;
                break;
            default:
                break;
        }
        if (multiplier != 1) text.remove_suffix(1);
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value * multiplier;
}

std::optional<Generated> parse_generated(const std::string& text) {
    auto equals = text.find('=');
    if (equals == std::string::npos || text.empty() || text[0] != '/') return std::nullopt;
    Generated generated{text.substr(0, equals)};
    std::string rest = text.substr(equals + 1);
    auto colon = rest.find(':');
    auto size = parse_size(rest.substr(0, colon));
    if (!size) return std::nullopt;
    generated.size = *size;
    if (colon != std::string::npos) {
        auto seed = parse_size(rest.substr(colon + 1));
        if (!seed) return std::nullopt;
        generated.seed = *seed;
    }
    return generated;
}

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        std::string value = argv[++i];
        if (flag == "--port") {
            auto port = parse_size(value);
            if (!port || *port > 65535) return std::nullopt;
            options.port = static_cast<std::uint16_t>(*port);
        } else if (flag == "--root") {
            options.root = value;
        } else if (flag == "--throttle") {
            auto rate = parse_size(value);
            if (!rate) return std::nullopt;
            options.throttle = *rate;
        } else if (flag == "--generate") {
            auto generated = parse_generated(value);
            if (!generated) return std::nullopt;
            options.generated.push_back(*generated);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        std::cerr
            << "usage: quorin-test-server [--port N] [--root DIR] [--throttle BYTES_PER_SECOND] "
               "[--generate /path=SIZE[:SEED]]...\n";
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
        quorin::test::TestServer server(options->port);
        if (options->root) quorin::test::serve_folder(server, *options->root, options->throttle);
        for (const auto& generated : options->generated) {
            Route route = Route::generated(generated.size, generated.seed);
            route.faults.bytes_per_second = options->throttle;
            server.route(generated.path, std::move(route));
        }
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
