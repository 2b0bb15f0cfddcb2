// File names come from URLs and from the page: whatever they hold, the name a download gets
// is exactly one component inside its folder, never "." or "..", with no separator and no
// control character, within the length the file system takes (and whole UTF-8 when the input
// was), never in the form of the engine's record, and the copy and de-duplication names built
// from it stay so.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/file_names.hpp"
#include "fuzz_checks.hpp"

namespace {

using quorin::fuzz::require;

void require_download_name(std::string_view name, bool utf8) {
    using namespace quorin::download;
    require(!name.empty() && name != "." && name != "..");
    require(name.size() <= kMaxFileNameBytes);
    require(!is_record_name(name));
    require(!utf8 || quorin::fuzz::is_utf8(name));
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        require(c != '/' && c != '\\' && byte >= 0x20 && byte != 0x7F);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool utf8 = quorin::fuzz::is_utf8(input);
    using namespace quorin::download;

    const std::string name = safe_file_name(input);
    require_download_name(name, utf8);
    require_download_name(safe_file_name(file_name_from_url(input)), utf8);

    require_download_name(copy_file_name(name, static_cast<std::uint32_t>(size)), utf8);
    // The first few candidates are taken, as when earlier copies exist.
    int asked = 0;
    const auto unique = unique_file_name(
        "/downloads", name,
        [&asked](const std::string&) -> quorin::Result<bool> { return asked++ < 3; });
    require(unique.ok());
    require_download_name(*unique, utf8);
    require(join_path("/downloads", *unique) == "/downloads/" + *unique);
    require(folder_of(join_path("/downloads", *unique)) == "/downloads/");

    // A name cut to any length keeps within it and never splits a letter.
    const std::size_t limit = 4 + size % 64;
    const std::string cut = cut_file_name(input, limit);
    require(cut.size() <= limit);
    require(!utf8 || quorin::fuzz::is_utf8(cut));
    require(input.size() <= limit ? cut == input : !cut.empty());
    return 0;
}
