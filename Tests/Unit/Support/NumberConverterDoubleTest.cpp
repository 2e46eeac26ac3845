/*
 * Checks the floating-point conversions: the shortest text that reads back, the choice between
 * fixed and exponent notation, correctly rounded parsing with the end position it reports, NaN
 * detection and digit counting. The case tables, and the Expect helpers that walk them, are
 * shared. The same expectations therefore run plainly, under a comma locale, under each directed
 * rounding mode and from eight threads at once. Parse cases join a listed table with texts of
 * hundreds of digits, built by exact decimal arithmetic to pin down ties and near-ties at the
 * subnormal and overflow edges. Values are compared by bit pattern, so a wrong sign of zero or a
 * one-ulp error shows.
 */
#include "Support/NumberConverter.h"

#include "CommaLocale.h"
#include "RoundTripValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Orvik::Support::NumberConverter;
using Orvik::Support::orvik_wstring;
using Orvik::Testing::CommaLocale;
using Orvik::Testing::ReadsBackAs;
using Orvik::Testing::ROUND_TRIP_DOUBLES;
using Orvik::Testing::ROUND_TRIP_FLOATS;

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double SMALLEST_SUBNORMAL = std::numeric_limits<double>::denorm_min();

// One formatting expectation: value is the input and text the exact output, without the NUL.
struct FormatCase
{
    double value;
    const char* text;
};

// The fewest digits that read back; fixed notation from 5e-16 to below 10^15 unless longer than
// 23 characters, the exponent form with three digits elsewhere.
const FormatCase FORMAT_CASES[] = {
    {0.1, "0.1"},
    {0.3, "0.3"},
    {2.5, "2.5"},
    {2.0, "2"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3, "0.3333333333333333"},
    {3.141592653589793, "3.141592653589793"},
    {123456789.12345678, "123456789.12345678"},
    {-2147483647.5, "-2147483647.5"},
    {0.0, "0"},
    {-0.0, "-0"},
    {2147483648.0, "2147483648"},
    {999999999999999.9, "999999999999999.9"},
    {1e15, "1e+015"},
    {9007199254740993.0, "9.007199254740992e+015"},
    {1e23, "1e+023"},
    {DBL_MAX, "1.7976931348623157e+308"},
    {-DBL_MIN, "-2.2250738585072014e-308"},
    {SMALLEST_SUBNORMAL, "5e-324"},
    {1.5e-7, "0.00000015"},
    {5e-16, "0.0000000000000005"},
    {4.9e-16, "4.9e-016"},
    {1.2345678901234567e-5, "0.000012345678901234568"},
    {-1.2345678901234567e-6, "-1.2345678901234567e-006"},
};

// The float version, whose text has at most nine significant digits. For example, 123456789.0f is
// stored as 123456792 and written as 123456790, and 16777217.0f is stored as 16777216, since a
// float holds only 24 significand bits.
struct FloatFormatCase
{
    float value;
    const char* text;
};

// Read back as floats: at most nine digits; fixed notation from 5e-8 to 2147483647 unless longer
// than 15 characters, its integer part with zeros for the digits the float does not need.
const FloatFormatCase FLOAT_FORMAT_CASES[] = {
    {0.1f, "0.1"},
    {1.0f / 3, "0.33333334"},
    {16777217.0f, "16777216"},
    {123456789.0f, "123456790"},
    {2147483520.0f, "2147483500"},
    {2147483648.0f, "2.1474836e+009"},
    {-FLT_MAX, "-3.4028235e+038"},
    {FLT_MIN, "1.1754944e-038"},
    {std::numeric_limits<float>::denorm_min(), "1e-045"},
    {0.0100000035f, "0.0100000035"},
    {6e-8f, "0.00000006"},
    {1.5e-8f, "1.5e-008"},
    {-1.23456789e-7f, "-1.2345679e-007"},
};

// A parse expectation: the exact double, and end, the number of characters the parser consumed.
struct ParseCase
{
    std::string text;
    double value;
    ptrdiff_t end;
};

// Whitespace is skipped, hexadecimal is not read ("0x10" stops after the 0), an exponent without
// digits is left unread and a comma ends the number. Text with no digits, inf and nan included,
// gives +0 with end 0.
const ParseCase LISTED_PARSE_CASES[] = {
    {"  12", 12.0, 4},
    {" \t\n\v\f\r7", 7.0, 7},
    {"0x10", 0.0, 1},
    {".5", 0.5, 2},
    {"5.", 5.0, 2},
    {"+.5e1x", 5.0, 5},
    {"1E-2", 0.01, 4},
    {"1e", 1.0, 1},
    {"1e+", 1.0, 1},
    {"1,5", 1.0, 1},
    {"-0", -0.0, 2},
    // No digits: positive zero, nothing used.
    {"", 0.0, 0},
    {"   ", 0.0, 0},
    {".", 0.0, 0},
    {"-", 0.0, 0},
    {"-.e5", 0.0, 0},
    {"e5", 0.0, 0},
    {"inf", 0.0, 0},
    {"nan", 0.0, 0},
    // Out of range, and the edges of the range.
    {"1e400", INF, 5},
    {"-1e400", -INF, 6},
    {"1e-400", 0.0, 6},
    {"4.9e-324", SMALLEST_SUBNORMAL, 8},
    {"2.4703282292062328e-324", SMALLEST_SUBNORMAL, 23},
    {"2.4703282292062327e-324", 0.0, 23},
    {"1.7976931348623158e308", DBL_MAX, 22},
    {"1.7976931348623159e308", INF, 22},
    // Exponent clamping: leading zeros do not count; more than 8 digits count as 19999.
    {"1e0000000000000000005", 1e5, 21},
    {"1e123456789", INF, 11},
    {"1e-123456789", 0.0, 12},
    // Exactly halfway between two doubles: ties to even, also with more than 40 digits.
    {"9007199254740993", 9007199254740992.0, 16},
    {"9007199254740995", 9007199254740996.0, 16},
    {"1.00000000000000011102230246251565404236316680908203125", 1.0, 55},
    {"1.00000000000000011102230246251565404236316680908203125000000001", 1.0000000000000002,
     64},
    {"1.00000000000000033306690738754696212708950042724609375", 1.0000000000000004, 55},
    {"1.00000000000000033306690738754696212708950042724609374999999999", 1.0000000000000002,
     64},
};

/// in_text times in_factor, both decimal digits without a sign; in_factor below 10^15.
std::string MultiplyDecimal(const std::string& in_text, uint64_t in_factor)
{
    // Schoolbook multiplication from the last digit. With in_factor below 10^15, digit * factor +
    // carry stays far below 2^64. For "125" times 8: 40 gives 0 carry 4, 20 gives 0 carry 2, 10
    // gives 0 carry 1, so the result is "1000". A carry of several digits is prefixed whole.
    std::string product(in_text.size(), '0');
    uint64_t carry = 0;
    for (size_t i = in_text.size(); i-- > 0;)
    {
        const uint64_t digit = static_cast<uint64_t>(in_text[i] - '0') * in_factor + carry;
        product[i] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    return carry == 0 ? product : std::to_string(carry) + product;
}

/// The exact decimal text of in_mantissa times 2^in_exponent: for a negative exponent e, the
/// mantissa times 5^-e with the decimal exponent e.
std::string ExactDecimal(uint64_t in_mantissa, int in_exponent)
{
    // m * 2^e with a negative e equals m * 5^-e / 10^-e, so multiplying by 5 yields every digit
    // exactly and the exponent places the decimal point; (3, -2) gives 75e-2, which is 0.75.
    const uint64_t base = in_exponent < 0 ? 5 : 2;
    std::string digits = std::to_string(in_mantissa);
    // Twenty factors at a time keep each step below 10^15.
    for (int left = std::abs(in_exponent); left > 0; left -= 20)
    {
        // 5^20 is about 9.5 * 10^13 and 2^20 about 10^6, both within MultiplyDecimal's limit; the
        // last pass multiplies only the factors that are left.
        uint64_t factor = 1;
        for (int i = 0; i < std::min(left, 20); ++i)
        {
            factor *= base;
        }
        digits = MultiplyDecimal(digits, factor);
    }
    return in_exponent < 0 ? digits + "e" + std::to_string(in_exponent) : digits;
}

/// A text of hundreds of digits that is exactly in_mantissa times 2^in_exponent.
ParseCase ExactCase(uint64_t in_mantissa, int in_exponent, double in_value)
{
    std::string text = ExactDecimal(in_mantissa, in_exponent);
    // end is the whole length: the parser must consume every digit and the exponent.
    const ptrdiff_t end = static_cast<ptrdiff_t>(text.size());
    return {std::move(text), in_value, end};
}

const std::vector<ParseCase>& ParseCases()
{
    // Built once, on the first call; function-local static initialization is thread-safe, which
    // the eight-thread test relies on.
    static const std::vector<ParseCase> s_cases = [] {
        // 2^-1125 lies 2^50 times below 2^-1075, which is half the smallest subnormal 2^-1074, so
        // multiples of k2p50 plus or minus one give exact halves plus or minus a tiny amount.
        const uint64_t k2p50 = uint64_t(1) << 50;
        const uint64_t k2p54 = uint64_t(1) << 54;
        std::vector<ParseCase> cases(std::begin(LISTED_PARSE_CASES), std::end(LISTED_PARSE_CASES));
        // Subnormal ties go to the even multiple of the smallest subnormal; a hair above or
        // below a tie decides it.
        cases.push_back(ExactCase(1, -1075, 0.0));
        // 2^-1075 + 2^-1125 is just above half the smallest subnormal, so it rounds up to it.
        cases.push_back(ExactCase(k2p50 + 1, -1125, SMALLEST_SUBNORMAL));
        // 1.5 and 2.5 smallest subnormals are ties, and both go to the even multiple, 2.
        cases.push_back(ExactCase(3, -1075, 2 * SMALLEST_SUBNORMAL));
        cases.push_back(ExactCase(5, -1075, 2 * SMALLEST_SUBNORMAL));
        // 2.5 plus a hair rounds up to 3, and 3.5 minus a hair rounds down to 3.
        cases.push_back(ExactCase(5 * k2p50 + 1, -1125, 3 * SMALLEST_SUBNORMAL));
        cases.push_back(ExactCase(7 * k2p50 - 1, -1125, 3 * SMALLEST_SUBNORMAL));
        // Halfway between the largest double and 2^1024 rounds to even, that is, overflows.
        cases.push_back(ExactCase(k2p54 - 1, 970, INF));
        // Multiplying by 1024 and subtracting 1, at scale 2^960, gives the midpoint minus 2^960:
        // just below the tie, so it stays DBL_MAX.
        cases.push_back(ExactCase((k2p54 - 1) * 1024 - 1, 960, DBL_MAX));
        return cases;
    }();
    return s_cases;
}

// Raw bits, so that 0 and -0 differ and any change in the last bit fails; EXPECT_EQ on the doubles
// themselves would treat 0 and -0 as equal.
uint64_t Bits(double in_value)
{
    uint64_t bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    return bits;
}

// These overloads let Format pick the double or the float writer from its argument's type.
size_t WriteChars(double in_value, char* out_buffer)
{
    return NumberConverter::ConvertDoubleToChars(in_value, out_buffer);
}

size_t WriteChars(float in_value, char* out_buffer)
{
    return NumberConverter::ConvertFloatToChars(in_value, out_buffer);
}

template <typename F>
std::string Format(F in_value)
{
    // Floats are written into a buffer of the double size as well.
    char buffer[NumberConverter::FORMAT_DOUBLE_BUFFER_SIZE];
    const size_t length = WriteChars(in_value, buffer);
    // The returned length must match the NUL-terminated text, so the writer both terminates the
    // text and counts it.
    EXPECT_EQ(std::strlen(buffer), length);
    return buffer;
}

void ExpectFormatCases()
{
    // Under the notation rule, 0.000012345678901234568 has 23 characters and stays fixed,
    // -0.0000012345678901234567 would have 25 and takes the exponent form, and 1e15 is the first
    // value past the fixed range.
    for (const FormatCase& c : FORMAT_CASES)
    {
        EXPECT_EQ(c.text, Format(c.value)) << c.value;
    }
    for (const FloatFormatCase& c : FLOAT_FORMAT_CASES)
    {
        EXPECT_EQ(c.text, Format(c.value)) << c.value;
    }
}

void ExpectParseCases()
{
    for (const ParseCase& c : ParseCases())
    {
        const char* end = nullptr;
        // end is set just past the last character used.
        const double value = NumberConverter::ParseDouble(c.text.c_str(), &end);
        EXPECT_EQ(Bits(c.value), Bits(value)) << '"' << c.text << "\" gave " << value;
        EXPECT_EQ(c.end, end - c.text.c_str()) << '"' << c.text << '"';
    }
}

/// Each value's text, in every form, reads back as the same float or double; a double's also
/// through the driver's own readers.
void ExpectRoundTrips()
{
    for (double value : ROUND_TRIP_DOUBLES)
    {
        const std::string text = NumberConverter::ConvertDoubleToString(value);
        EXPECT_TRUE(ReadsBackAs(text, value)) << text;
        EXPECT_EQ(Format(value), text);
        EXPECT_EQ(orvik_wstring(text.c_str()), NumberConverter::ConvertDoubleToWString(value));
        EXPECT_EQ(Bits(value), Bits(NumberConverter::ParseDouble(text.c_str()))) << text;
        // The strict reader accepts the text, so nothing follows the number that was written.
        EXPECT_EQ(Bits(value), Bits(NumberConverter::ConvertStringToDouble(text.c_str(), true))) << text;
    }
    for (float value : ROUND_TRIP_FLOATS)
    {
        const std::string text = NumberConverter::ConvertFloatToString(value);
        EXPECT_TRUE(ReadsBackAs(text, value)) << text;
        EXPECT_EQ(Format(value), text);
        EXPECT_EQ(orvik_wstring(text.c_str()), NumberConverter::ConvertFloatToWString(value));
    }
}

} // namespace

TEST(NumberConverterDouble, WritesTheFewestDigitsInFixedOrExponentNotation)
{
    ExpectFormatCases();
}

TEST(NumberConverterDouble, ParsesItsOwnSyntaxWithCorrectRounding)
{
    ExpectParseCases();
}

TEST(NumberConverterDouble, TextOfEveryFloatAndDoubleReadsBackAsIt)
{
    ExpectRoundTrips();
}

TEST(NumberConverterDouble, HugeExponentsCountAs19999)
{
    // 0.(20000 zeros)1 times 10^20010 would be 10^9; with the exponent cut to 19999 it is 0.01.
    const std::string text = "0." + std::string(20000, '0') + "1e20010";
    const char* end = nullptr;
    EXPECT_EQ(0.01, NumberConverter::ParseDouble(text.c_str(), &end));
    // end lies past the exponent: all 20000 zeros and the clamped exponent are consumed.
    EXPECT_EQ(static_cast<ptrdiff_t>(text.size()), end - text.c_str());
}

TEST(NumberConverterDouble, TheHostsCommaLocaleChangesNothing)
{
    // While locale lives, the process uses a comma decimal separator; a host without that locale
    // skips the test.
    CommaLocale locale;
    if (!locale.GetProblem().empty())
    {
        GTEST_SKIP() << locale.GetProblem();
    }
    // Confirms that the C library now writes a comma, so the checks below really run under it.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    ASSERT_STREQ("1,5", probe) << "the comma locale is not in force";
    ExpectFormatCases();
    ExpectParseCases();
    ExpectRoundTrips();
}

class DirectedRounding : public ::testing::TestWithParam<int>
{
};

TEST_P(DirectedRounding, RoundsToNearestAndLeavesTheCallersModeAndErrno)
{
    // Computed before the rounding mode changes, so third is the nearest double to 1e20/3 and its
    // expected text below is fixed.
    const double third = 1e20 / 3;
    ASSERT_EQ(0, std::fesetround(GetParam()));
    // errno is set to EDOM so that any write to it by the converter shows at the end.
    errno = EDOM;
    ExpectParseCases();
    // 0.3 lies between two doubles, so a parse that followed the current mode would land on the
    // other neighbour; the nearest one is expected in every mode.
    EXPECT_EQ(0.3, NumberConverter::ParseDouble("0.3"));
    EXPECT_EQ(-0.3, NumberConverter::ParseDouble("-0.3"));
    ExpectFormatCases();
    EXPECT_EQ("3.333333333333333e+019", Format(third));
    ExpectRoundTrips();
    EXPECT_EQ(GetParam(), std::fegetround());
    EXPECT_EQ(EDOM, errno);
    // Restores the default mode so that later tests are not affected.
    std::fesetround(FE_TONEAREST);
}

// One instance for each directed mode: upward, downward and toward zero.
INSTANTIATE_TEST_SUITE_P(NumberConverterDouble, DirectedRounding,
                         ::testing::Values(FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO));

TEST(NumberConverterDouble, EightThreadsParseAndFormatAtOnce)
{
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // Each thread has its own buffer and only reads the shared tables, so a mismatch points to
        // state the converter shares between threads.
        threads.emplace_back([&] {
            char buffer[NumberConverter::FORMAT_DOUBLE_BUFFER_SIZE];
            for (int round = 0; round < 200; ++round)
            {
                for (const ParseCase& c : ParseCases())
                {
                    const char* end = nullptr;
                    const double value = NumberConverter::ParseDouble(c.text.c_str(), &end);
                    // A bool adds 0 or 1, and the atomic keeps the total exact across threads.
                    mismatches += Bits(value) != Bits(c.value) || end - c.text.c_str() != c.end;
                }
                for (const FormatCase& c : FORMAT_CASES)
                {
                    NumberConverter::ConvertDoubleToChars(c.value, buffer);
                    mismatches += std::strcmp(buffer, c.text) != 0;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, mismatches);
}

TEST(NumberConverterDouble, NaNIsTheAllOnesExponentWithAFraction)
{
    const double doubles[] = {0.0, -1.0, DBL_MAX, INF, -INF};
    for (double value : doubles)
    {
        EXPECT_FALSE(NumberConverter::IsNaN(value)) << value;
    }
    // NaNs built from raw bits rather than only the library's quiet NaN.
    const uint64_t nanBits[] = {0x7FF8000000000000ull, 0xFFF8000000000000ull,
                                0x7FF0000000000001ull};
    for (uint64_t bits : nanBits)
    {
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        EXPECT_TRUE(NumberConverter::IsNaN(value)) << std::hex << bits;
    }
    // Float NaNs go through the same IsNaN, and a signaling NaN counts as well.
    EXPECT_TRUE(NumberConverter::IsNaN(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(NumberConverter::IsNaN(std::numeric_limits<float>::signaling_NaN()));
    EXPECT_FALSE(NumberConverter::IsNaN(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(NumberConverter::IsNaN(FLT_MAX));
}

TEST(NumberConverterDouble, CountsDigitsOfTheMagnitude)
{
    uint64_t power = 1;
    // power is 10^(digits - 1), the smallest number with that many digits, and power * 10 - 1 the
    // largest; at 19 digits that is 10^19 - 1, still below the uint64 maximum.
    for (int digits = 1; digits <= 19; ++digits, power *= 10)
    {
        EXPECT_EQ(digits, NumberConverter::GetNumberOfDigits(power)) << power;
        EXPECT_EQ(digits, NumberConverter::GetNumberOfDigits(power * 10 - 1)) << power;
    }
    // Zero has one digit. For negative values the magnitude is counted without the sign, so
    // INT64_MIN, 9223372036854775808, has 19.
    EXPECT_EQ(1, NumberConverter::GetNumberOfDigits(uint64_t(0)));
    EXPECT_EQ(20, NumberConverter::GetNumberOfDigits(std::numeric_limits<uint64_t>::max()));
    EXPECT_EQ(19, NumberConverter::GetNumberOfDigits(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(10, NumberConverter::GetNumberOfDigits(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(5, NumberConverter::GetNumberOfDigits(int16_t(-32768)));
    EXPECT_EQ(3, NumberConverter::GetNumberOfDigits(int8_t(-128)));
    EXPECT_EQ(3, NumberConverter::GetNumberOfDigits(uint8_t(255)));
    EXPECT_EQ(5, NumberConverter::GetNumberOfDigits(uint16_t(65535)));
    EXPECT_EQ(10, NumberConverter::GetNumberOfDigits(uint32_t(4294967295u)));
}
