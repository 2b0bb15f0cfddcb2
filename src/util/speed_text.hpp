#pragma once
// The speed text both downloaders show: "0.0 B/s", "1.5 MB/s", steps of 1024, at most GB/s.
#include <cstdint>
#include <string>

namespace quorin::util {

std::string speed_text(double bytes_per_second);
inline std::string speed_text(std::uint64_t bytes_per_second) {
    return speed_text(static_cast<double>(bytes_per_second));
}

}  // namespace quorin::util
