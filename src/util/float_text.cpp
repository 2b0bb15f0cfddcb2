#include "util/float_text.hpp"

#include <charconv>  // to_chars for the shortest round-trip digits
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quorin::util {

void append_shortest_float(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (std::signbit(value)) out += '-';
    if (value == 0) {
        out += "0.0";
        return;
    }

    // Scientific form gives the shortest digits and the decimal exponent: "d.ddde+XX".
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e_pos = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, e_pos)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(scientific.substr(e_pos + 1)).c_str());
    const int length = static_cast<int>(digits.size());

    if (exponent < -5 || exponent > 15) {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (length <= exponent + 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - length), '0');
        out += ".0";
    } else {
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent + 1));
    }
}

std::string shortest_float(double value) {
    std::string out;
    append_shortest_float(out, value);
    return out;
}

}  // namespace quorin::util
