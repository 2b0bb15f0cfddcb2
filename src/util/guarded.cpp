#include "util/guarded.hpp"

#include <string>

#include "util/log_line.hpp"

namespace quorin::util {

void report_escaped(std::string_view what, std::string_view text) noexcept {
    try {
        log_error_line(std::string(what) + ": unexpected error: " + std::string(text));
    } catch (...) {
        // Nothing is left to report with; the thread ends quietly rather than the program.
    }
}

}  // namespace quorin::util
