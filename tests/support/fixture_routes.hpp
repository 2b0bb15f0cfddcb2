#pragma once
// Serving a folder of fixture files from the test server: each file at "/" + its relative path,
// typed by extension; in .json files "{{origin}}" becomes the server's origin, so a catalogue can
// point at the same server on an ephemeral port.
#include <cstdint>
#include <filesystem>

#include "support/test_server.hpp"

namespace quorin::test {

// Adds one route per regular file under `root`; `bytes_per_second` throttles each (0: no limit).
void serve_folder(TestServer& server, const std::filesystem::path& root,
                  std::uint64_t bytes_per_second = 0);

// The fixtures folder of the source tree (tests/fixtures).
std::filesystem::path fixtures_folder();

}  // namespace quorin::test
