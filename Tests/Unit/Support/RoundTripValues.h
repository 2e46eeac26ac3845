#pragma once

// Floats and doubles whose text must read back as themselves, for every conversion of a value to
// text. Each one loses something in a text of 15 (a float: 7) significant digits, in fixed text
// cut to a number of decimals, or in a text longer than its type's display size.

#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

namespace Orvik {
namespace Testing {

constexpr double ROUND_TRIP_DOUBLES[] = {
    DBL_MAX,
    -DBL_MAX,
    DBL_MIN,
    -DBL_MIN,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    2.225073858507201e-308, // the largest subnormal
    9007199254740993.0,     // 2^53 + 1, which is the double 2^53
    9007199254740994.0,
    -9007199254740991.0,
    0.1 + 0.2,
    3.141592653589793,
    -3.141592653589793,
    123456789.12345678,
    123456789012.34567,
    999999999999999.9,
    2147483647.5,
    1.0 / 3,
    -2.0 / 3,
    1e23,
    1.2345678901234567e-5,  // fixed, 17 digits after four zeros
    -1.2345678901234567e-6, // too long for fixed notation
    5e-16,
    4.9e-16,
    0.1,
    0.3,
    2.5,
    -0.0,
};

constexpr float ROUND_TRIP_FLOATS[] = {
    FLT_MAX,
    -FLT_MAX,
    FLT_MIN,
    -FLT_MIN,
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    1.0f / 3,
    0.0100000035f, // nine digits
    -1.23456789e-7f,
    16777217.0f, // the float 16777216
    123456789.0f,
    2147483520.0f,
    2147483648.0f,
    6e-8f,
    1.5e-8f,
    0.1f,
    -0.0f,
};

/// in_text, whole, reads back as exactly in_value, its sign included, whatever the locale and
/// the rounding mode: it is read rounding to nearest, as every reader of decimal text does.
template <typename F>
bool ReadsBackAs(const std::string& in_text, F in_value)
{
    const int rounding = std::fegetround();
    std::fesetround(FE_TONEAREST);
    F value = 0;
    const std::from_chars_result read = std::from_chars(in_text.data(), in_text.data() + in_text.size(), value);
    std::fesetround(rounding);
    return read.ec == std::errc() && read.ptr == in_text.data() + in_text.size()
        && std::memcmp(&value, &in_value, sizeof(F)) == 0;
}

} // namespace Testing
} // namespace Orvik
