#pragma once
// The two ways a picture fails, as the page is told: refused (the picture's own fault, which the
// page keeps), or not now (every decoder busy, or none could start: the page asks again later).
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace quorin::pictures {

inline constexpr std::string_view kRefusedPrefix = "图片不可用: ";
inline constexpr std::string_view kNotNowPrefix = "图片暂不可用: ";

inline Error refused(std::string_view reason) {
    return fail(std::string(kRefusedPrefix) + std::string(reason));
}
inline Error not_now(std::string_view reason) {
    return fail(std::string(kNotNowPrefix) + std::string(reason));
}

}  // namespace quorin::pictures
