#pragma once
// Serving a folder of fixture files from the test server: each file at "/" + its relative path,
// typed by extension; in .json files "{{origin}}" becomes the server's origin, so a catalogue can
// point at the same server on an ephemeral port.
#include <filesystem>
#include <map>
#include <string>

#include "support/test_server.hpp"

namespace quorin::test {

// One route per regular file under `root`, keyed by its path on the server.
std::map<std::string, Route> folder_routes(const std::filesystem::path& root,
                                           const std::string& origin);

// Adds folder_routes(root, server.origin()) to the server.
void serve_folder(TestServer& server, const std::filesystem::path& root);

// The fixtures folder of the source tree (tests/fixtures).
std::filesystem::path fixtures_folder();

}  // namespace quorin::test
