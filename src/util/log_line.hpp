#pragma once
// The core's plain log lines: one whole line per call, so lines of threads never interleave.
#include <string_view>

namespace quorin::util {

void log_line(std::string_view line);        // standard output
void log_error_line(std::string_view line);  // standard error

}  // namespace quorin::util
