#pragma once
// The speed text both downloaders show: "0.0 B/s", "1.5 MB/s", steps of 1024, at most GB/s.
#include <string>

namespace quorin::util {

std::string speed_text(double bytes_per_second);

}  // namespace quorin::util
