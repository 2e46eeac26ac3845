#include "ShortestFloatingText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Orvik {
namespace Support {

namespace {

/// The significant digits of a double's shortest text, at most.
constexpr int MAX_DIGITS = 17;

/// Room for std::to_chars' scientific text of any float or double.
constexpr size_t SCIENTIFIC_SIZE = 32;

/// The exponent is written with three digits, enough for every float and double.
constexpr int EXPONENT_DIGITS = 3;

/// Where a type is written in fixed notation. The ranges are those of the driver's earlier text
/// of 15 (a float: 7) digits, so that short values such as 0.00001 or 2147483647 keep the text
/// applications know. The length limit keeps every text within the display size the driver
/// reports for the type: 24 characters for a double, 16 for a float, a sign included.
struct Layout
{
    double smallestFixed;
    /// The least magnitude in exponent notation above the fixed range.
    double fixedLimit;
    /// The longest text of the exponent notation, its sign aside.
    int longestText;
};

constexpr Layout DOUBLE_LAYOUT = {5e-16, 1e15, 23};
constexpr Layout FLOAT_LAYOUT = {5e-8, 2147483648.0, 15};

/// A value's shortest digits: value = (-)d.ddd x 10^exponent.
struct Digits
{
    bool negative = false;
    char digits[MAX_DIGITS];
    int count = 0;
    int exponent = 0;
};

/// Reads the shortest digits off std::to_chars' scientific text, such as "-1.25e-07".
template <typename F>
Digits ReadDigits(F in_value)
{
    char text[SCIENTIFIC_SIZE];
    const char* const end = std::to_chars(text, text + sizeof(text), in_value, std::chars_format::scientific).ptr;
    Digits read;
    const char* p = text;
    read.negative = *p == '-';
    p += read.negative;
    for (; *p != 'e'; ++p)
    {
        if (*p != '.')
        {
            read.digits[read.count++] = *p;
        }
    }
    const bool negativeExponent = p[1] == '-';
    for (p += 2; p != end; ++p)
    {
        read.exponent = read.exponent * 10 + (*p - '0');
    }
    read.exponent = negativeExponent ? -read.exponent : read.exponent;
    return read;
}

/// The length of the fixed text of in_digits, its sign aside.
int FixedLength(const Digits& in_digits)
{
    if (in_digits.exponent < 0)
    {
        // "0.", the zeros before the first digit, the digits.
        return 1 - in_digits.exponent + in_digits.count;
    }
    const int integerDigits = in_digits.exponent + 1;
    return in_digits.count > integerDigits ? in_digits.count + 1 : integerDigits;
}

char* WriteFixed(const Digits& in_digits, char* out_text)
{
    const char* const digits = in_digits.digits;
    const int count = in_digits.count;
    if (in_digits.exponent < 0)
    {
        *out_text++ = '0';
        *out_text++ = '.';
        out_text = std::fill_n(out_text, -in_digits.exponent - 1, '0');
        return std::copy(digits, digits + count, out_text);
    }
    const int integerDigits = in_digits.exponent + 1;
    if (count <= integerDigits)
    {
        out_text = std::copy(digits, digits + count, out_text);
        return std::fill_n(out_text, integerDigits - count, '0');
    }
    out_text = std::copy(digits, digits + integerDigits, out_text);
    *out_text++ = '.';
    return std::copy(digits + integerDigits, digits + count, out_text);
}

char* WriteExponent(const Digits& in_digits, char* out_text)
{
    *out_text++ = in_digits.digits[0];
    if (in_digits.count > 1)
    {
        *out_text++ = '.';
        out_text = std::copy(in_digits.digits + 1, in_digits.digits + in_digits.count, out_text);
    }
    *out_text++ = 'e';
    *out_text++ = in_digits.exponent < 0 ? '-' : '+';
    int magnitude = std::abs(in_digits.exponent);
    for (int i = EXPONENT_DIGITS; i-- > 0; magnitude /= 10)
    {
        out_text[i] = static_cast<char>('0' + magnitude % 10);
    }
    return out_text + EXPONENT_DIGITS;
}

template <typename F>
size_t WriteShortest(F in_value, const Layout& in_layout, char* out_buffer)
{
    const Digits digits = ReadDigits(in_value);
    const double magnitude = std::fabs(static_cast<double>(in_value));
    const bool inFixedRange =
        magnitude == 0 || (magnitude >= in_layout.smallestFixed && magnitude < in_layout.fixedLimit);
    char* out = out_buffer;
    if (digits.negative)
    {
        *out++ = '-';
    }
    out = inFixedRange && FixedLength(digits) <= in_layout.longestText ? WriteFixed(digits, out)
                                                                       : WriteExponent(digits, out);
    *out = '\0';
    return static_cast<size_t>(out - out_buffer);
}

} // namespace

size_t ShortestFloatingText::Write(float in_value, char* out_buffer)
{
    return WriteShortest(in_value, FLOAT_LAYOUT, out_buffer);
}

size_t ShortestFloatingText::Write(double in_value, char* out_buffer)
{
    return WriteShortest(in_value, DOUBLE_LAYOUT, out_buffer);
}

} // namespace Support
} // namespace Orvik
