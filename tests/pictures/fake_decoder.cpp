/*
 * Writes a shell script that stands in for a decoder into a fresh temporary folder, and removes
 * that folder when the object goes.
 */
#include "pictures/fake_decoder.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quorin::pictures::fixtures {

namespace {

// printf's format for exactly `bytes`: each byte as an octal escape, NUL and '%' alike.
std::string printf_format(const std::string& bytes) {
    std::string format;
    for (unsigned char byte : bytes) {
        // Room for a backslash, three octal digits and the closing NUL: '%' (37) becomes \045.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
        format += escape;
    }
    return format;
}

}  // namespace

FakeDecoder::FakeDecoder(const std::string& output, bool reads_input) {
    std::string directory = (std::filesystem::temp_directory_path() / "quorin-decoder-XXXXXX");
    if (!mkdtemp(directory.data())) throw std::runtime_error("no temporary folder");
    directory_ = directory;
    path_ = directory_ + "/decoder";
    std::ofstream script(path_);
    script << "#!/bin/sh\nprintf '" << printf_format(output) << "'\n"
           << (reads_input ? "exec cat >/dev/null\n" : "sleep 0.2\n");
    // Closing flushes the script before it can be run; the stream creates it without the execute
    // permission, which chmod adds.
    script.close();
    chmod(path_.c_str(), 0700);
}

FakeDecoder::~FakeDecoder() {
    // With an error code remove_all reports a failure instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

}  // namespace quorin::pictures::fixtures
