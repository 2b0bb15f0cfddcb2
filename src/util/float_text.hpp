#pragma once
// The one decimal form of 64-bit floats that the page and the error texts use: the shortest
// digits that read back to the same value; plain decimal with ".0" on whole numbers for
// 1e-5 <= |v| < 1e16 (0.0, 12.5, 100.0, 0.00001), exponent form otherwise (1e-7, 1.5e20).
#include <string>

namespace quorin::util {

// Non-finite values have no JSON form; they come out as "NaN", "inf" and "-inf".
void append_shortest_float(std::string& out, double value);
std::string shortest_float(double value);

}  // namespace quorin::util
