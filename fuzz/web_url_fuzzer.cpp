// Addresses come from catalogues and from servers' Location headers: parsing must never crash,
// and what it writes back must parse again to the same address.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_checks.hpp"
#include "util/web_url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto split = input.find('\n');
    std::string_view base_text =
        split == std::string_view::npos ? "http://127.0.0.1:8080/a/b?q" : input.substr(0, split);
    std::string_view reference = split == std::string_view::npos ? input : input.substr(split + 1);

    auto base = quorin::util::parse_web_url(base_text);
    auto url = quorin::util::parse_web_url(reference, base ? &*base : nullptr);
    if (!url || !url->special) return 0;
    auto again = quorin::util::parse_web_url(url->href());
    quorin::fuzz::require(again && again->href() == url->href());
    return 0;
}
