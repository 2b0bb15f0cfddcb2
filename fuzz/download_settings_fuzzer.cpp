// The download folder's settings file may hold anything a user or another program left in
// it: reading it must never crash and gives either nothing or valid UTF-8 text, and whatever
// folder text is read or set comes back unchanged from the written form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/download_settings_file.hpp"
#include "fuzz_checks.hpp"

namespace {

using quorin::fuzz::is_utf8;
using quorin::fuzz::require;

void require_round_trip(std::string_view folder) {
    auto written = quorin::download::download_settings_text(folder);
    require(written.ok() == is_utf8(folder));
    if (!written) return;
    require(written->starts_with("{\n  \"download_directory\": \"") && written->ends_with("\"\n}"));
    require(written->find('\r') == std::string::npos);
    require(quorin::download::stored_download_folder(*written) == std::string(folder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    using quorin::download::stored_download_folder;

    // The input as the file's whole text.
    if (auto stored = stored_download_folder(input)) {
        require(is_utf8(*stored));
        require_round_trip(*stored);
    }
    require(!stored_download_folder("\xEF\xBB\xBF" + std::string(input)));
    // The input as the folder a user chose.
    require_round_trip(input);
    return 0;
}
