#pragma once

#include <cstddef>

namespace Orvik {
namespace Support {

/// The text of a finite float or double with the fewest significant digits that read back as
/// the same value of its type: at most 9 for a float, 17 for a double, so 0.1 stays 0.1 and
/// 0.1 + 0.2 is 0.30000000000000004. Zero and magnitudes from 5e-16 to below 10^15 (a float:
/// from 5e-8 to 2147483647) are written in fixed notation, the integer part in full (zeros
/// standing for digits the value does not need) and no trailing zeros; others, and those whose
/// fixed text would be longer than the type's longest exponent text, as a mantissa with "." after
/// its first digit when it has more, "e", a sign and a three-digit exponent: 1e+020, -1.5e-007.
/// The text is the same whatever the locale and the rounding mode.
class ShortestFloatingText
{
public:
    ShortestFloatingText() = delete;

    /// The longest text, a sign included: "-1.2345678901234567e-308".
    static constexpr size_t MAX_LENGTH = 24;

    /// Writes in_value, which must be finite, and a NUL into out_buffer of at least
    /// MAX_LENGTH + 1 bytes; returns the length of the text.
    static size_t Write(float in_value, char* out_buffer);
    static size_t Write(double in_value, char* out_buffer);
};

} // namespace Support
} // namespace Orvik
