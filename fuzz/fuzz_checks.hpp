#pragma once
// What the fuzz targets assert: a failed check aborts, which both libFuzzer and the replay
// runner report with the input that caused it.
#include <unicode/ustring.h>  // u_strFromUTF8: a UTF-8 check that is not ours

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace quorin::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline bool is_utf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

}  // namespace quorin::fuzz
