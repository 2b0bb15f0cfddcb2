/*
 * Divides a rate by 1024 until it is below 1024 or the unit is GB/s: 1536 gives "1.5 KB/s".
 * Negative rates and NaN fail the first comparison and show as "0.0 B/s".
 */
#include "util/speed_text.hpp"

#include <array>
#include <cstdio>

namespace quorin::util {

std::string speed_text(double bytes_per_second) {
    static constexpr std::array<const char*, 4> kUnits = {"B/s", "KB/s", "MB/s", "GB/s"};
    double value = bytes_per_second > 0 ? bytes_per_second : 0.0;
    std::size_t unit = 0;
    if (value >= 1024.0) {
        value /= 1024.0;
        unit = 1;
        while (value >= 1024.0 && unit + 1 < kUnits.size()) {
            value /= 1024.0;
            ++unit;
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

}  // namespace quorin::util
