// Bodies and Content-Type values come from any server: decoding must never fail, crash or hand
// back anything but well-formed UTF-8, whatever the bytes and the declared charset.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "util/content_type.hpp"
#include "util/encoding.hpp"
#include "util/text_decoding.hpp"

namespace {

void require_utf8(const std::string& text) { quorin::fuzz::require(quorin::fuzz::is_utf8(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using quorin::util::Encoding;
    std::string_view input(reinterpret_cast<const char*>(data), size);

    // The first byte picks an encoding; the rest is the body.
    constexpr int kEncodings = static_cast<int>(Encoding::XUserDefined) + 1;
    auto encoding = static_cast<Encoding>(data[0] % kEncodings);
    std::string_view body = input.substr(1);
    require_utf8(quorin::util::decode_text(body, encoding));

    // The whole input as a header value, as a label, and the two together.
    std::string header(input);
    if (auto charset = quorin::util::charset_of_content_type(header)) {
        auto named = quorin::util::encoding_for_label(*charset);
        if (named) require_utf8(quorin::util::decode_text(body, *named));
    }
    Encoding chosen = quorin::util::encoding_of_content_type(header);
    require_utf8(quorin::util::decode_text(body, chosen));
    return 0;
}
