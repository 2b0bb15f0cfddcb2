// File names come from URLs and from the page: whatever they hold, the name a download gets
// is exactly one component inside its folder, never "." or "..", with no separator and no
// control character, and the copy and de-duplication names built from it stay so.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/file_names.hpp"
#include "fuzz_checks.hpp"

namespace {

using quorin::fuzz::require;

void require_one_component(std::string_view name) {
    require(!name.empty() && name != "." && name != "..");
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        require(c != '/' && c != '\\' && byte >= 0x20 && byte != 0x7F);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    using namespace quorin::download;

    const std::string name = safe_file_name(input);
    require_one_component(name);
    require_one_component(safe_file_name(file_name_from_url(input)));

    require_one_component(copy_file_name(name, static_cast<std::uint32_t>(size)));
    // The first few candidates are taken, as when earlier copies exist.
    int asked = 0;
    const std::string unique =
        unique_file_name("/downloads", name, [&asked](const std::string&) { return asked++ < 3; });
    require_one_component(unique);
    require(join_path("/downloads", unique) == "/downloads/" + unique);
    require(folder_of(join_path("/downloads", unique)) == "/downloads/");
    return 0;
}
