#include "util/float_text.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace quorin::util {
namespace {

struct FloatCase {
    double value;
    const char* text;
};

TEST(ShortestFloat, WritesThePlainOrExponentForm) {
    const FloatCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {12.5, "12.5"},
        {100.0, "100.0"},
        {1000.0, "1000.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.00001, "0.00001"},  // the smallest value in plain form
        {0.000015, "0.000015"},
        {9.99999e-6, "9.99999e-6"},  // just below it: exponent form
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1e-7, "-1e-7"},
        {9007199254740992.0, "9007199254740992.0"},
        {9999999999999998.0, "9999999999999998.0"},  // the largest double below 1e16
        {1e16, "1e16"},
        {1e20, "1e20"},
        {1.5e20, "1.5e20"},
        {123456789012345680000.0, "1.2345678901234568e20"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortest_float(c.value), c.text) << "for " << c.text;
    }
}

TEST(ShortestFloat, ReadsBackToTheSameValue) {
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = shortest_float(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        const bool exponent_form = text.find('e') != std::string::npos;
        EXPECT_EQ(exponent_form, std::fabs(value) < 1e-5 || std::fabs(value) >= 1e16) << text;
        if (!exponent_form) {
            EXPECT_NE(text.find('.'), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace quorin::util
