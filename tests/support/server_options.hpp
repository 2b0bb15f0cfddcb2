#pragma once
// The command line of quorin-test-server (see test_server_main.cpp for its form).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/http_route.hpp"

namespace quorin::test {

struct GeneratedFile {
    std::string path;
    std::uint64_t size = 0;
    std::uint64_t seed = 1;
};

struct ServerOptions {
    std::uint16_t port = 0;
    std::optional<std::filesystem::path> root;
    std::uint64_t throttle = 0;
    std::vector<GeneratedFile> generated;
    std::map<std::string, Faults> faults;  // by path
    std::map<std::string, int> fail_first;
    std::map<std::string, FileChange> changes;
};

// None for a command line that does not parse.
std::optional<ServerOptions> parse_server_options(const std::vector<std::string>& arguments);

// Applies the throttle, the faults and the failures of `options` to the routes they name; false
// when a fault names a path that has no route.
bool apply_server_options(const ServerOptions& options, std::map<std::string, Route>& routes);

}  // namespace quorin::test
