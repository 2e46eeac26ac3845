/*
 * Runs the SQL-to-C kernels for REAL, FLOAT and DOUBLE sources into integer, bit, floating, narrow
 * and wide text, numeric and single-field interval targets. Each case builds the source bytes with
 * FloatingSource, runs the kernel through RunKernel (text targets) or RunFixed (fixed-size
 * targets), and compares the posted diagnostics, the reported length and what was written or left
 * untouched. One SqlToCKernelState serves a whole test, so a field set for one case carries into
 * the next unless that case sets it again. In the expected diagnostics, a dropped fraction is
 * reported with argument 1 for a positive value and 0 for a negative one.
 */
#include "FixedValueText.h"
#include "KernelTestSupport.h"

#include "Support/EncodingType.h"
#include "Support/NumberConverter.h"

#include "Unit/Support/RoundTripValues.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Orvik::Support;

namespace {

// Source values for the refusal cases: a NaN is refused by the integer, bit, numeric and interval
// kernels, while the text kernels write it as text.
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

/// A floating source value: a REAL holds a float, FLOAT and DOUBLE a double.
struct FloatingSource
{
    // A REAL is first narrowed to float, so REAL cases see the float nearest the given double; 0.1
    // becomes 0.100000001..., as the floating-target cases expect.
    FloatingSource(TDWType in_type, double in_value) : m_type(in_type)
    {
        if (in_type == TDW_SQL_REAL)
        {
            // m_length becomes 4 here and 8 in the other branch, and this is the length passed to
            // the kernel.
            const float value = static_cast<float>(in_value);
            std::memcpy(m_bytes, &value, sizeof(value));
            m_length = sizeof(value);
        }
        else
        {
            // Every type other than REAL, FLOAT included, is stored as the 8-byte double.
            std::memcpy(m_bytes, &in_value, sizeof(in_value));
            m_length = sizeof(in_value);
        }
    }

    TDWType m_type;
    // Eight bytes hold either width; the zero fill leaves the last four bytes of a REAL defined.
    char m_bytes[8] = {};
    int64_t m_length = 0;
};

// The source is rebuilt on each call, while io_state is the caller's and keeps whatever fields
// earlier cases set.
KernelRun Convert(TDWType in_source, double in_value, TDWType in_target, SqlToCKernelState& io_state, int64_t in_size)
{
    const FloatingSource source(in_source, in_value);
    return RunKernel(KernelOf(in_source, in_target), io_state, source.m_bytes, source.m_length, in_size);
}

// Same as Convert, but through RunFixed, which the fixed-size targets use with FixedSizeOf as
// in_size.
KernelRun ConvertFixed(TDWType in_source, double in_value, TDWType in_target, SqlToCKernelState& io_state, int64_t in_size)
{
    const FloatingSource source(in_source, in_value);
    return RunFixed(KernelOf(in_source, in_target), io_state, source.m_bytes, source.m_length, in_size);
}

// The two overloads let a generic caller pick the double or float writer by the argument's type,
// so a REAL is compared with the shortest float text, not the double one.
std::string ShortestText(double in_value)
{
    return NumberConverter::ConvertDoubleToString(in_value);
}

std::string ShortestText(float in_value)
{
    return NumberConverter::ConvertFloatToString(in_value);
}

// expected is the FixedOutcome string: diagnostics, reported length, then the value or
// "untouched".
struct NumberCase
{
    TDWType source;
    double value;
    TDWType target;
    const char* expected;
};

} // namespace

TEST(FloatingSourceKernels, IntegerAndBitTargetsTruncateTowardZeroWithinTheirBounds)
{
    // Values truncate toward zero before the range check: -128.5 becomes -128, which fits a signed
    // byte, so only the lost fraction is posted, while 128.0 is out of range and leaves the buffer
    // unwritten.
    const NumberCase cases[] = {
        {TDW_SQL_REAL, 127.9, TDW_C_STINYINT, "FractionalTrunc(1) | 1 | 127"},
        {TDW_SQL_REAL, -128.5, TDW_C_STINYINT, "FractionalTrunc(0) | 1 | -128"},
        {TDW_SQL_REAL, 128.0, TDW_C_STINYINT, "NumericValOutOfRange(0) | 1 | untouched"},
        {TDW_SQL_REAL, -129.0, TDW_C_TINYINT, "NumericValOutOfRange(1) | 1 | untouched"},
        {TDW_SQL_REAL, 300.0, TDW_C_UTINYINT, "NumericValOutOfRange(0) | 1 | untouched"},
        // Only a whole part below 0 is out of an unsigned range; -0.25 is 0 and a lost fraction.
        {TDW_SQL_DOUBLE, -0.25, TDW_C_UTINYINT, "FractionalTrunc(0) | 1 | 0"},
        {TDW_SQL_REAL, -1.5, TDW_C_UTINYINT, "NumericValOutOfRange(1) | 1 | untouched"},
        {TDW_SQL_DOUBLE, 255.99, TDW_C_UTINYINT, "FractionalTrunc(1) | 1 | 255"},
        {TDW_SQL_FLOAT, -32768.9, TDW_C_SSHORT, "FractionalTrunc(0) | 2 | -32768"},
        {TDW_SQL_FLOAT, 32768.0, TDW_C_SHORT, "NumericValOutOfRange(0) | 2 | untouched"},
        {TDW_SQL_DOUBLE, 65535.0, TDW_C_USHORT, " | 2 | 65535"},
        {TDW_SQL_DOUBLE, 65536.0, TDW_C_USHORT, "NumericValOutOfRange(0) | 2 | untouched"},
        // 2^31 is the float nearest 2147483647, and above it.
        {TDW_SQL_REAL, 2147483648.0, TDW_C_SLONG, "NumericValOutOfRange(0) | 4 | untouched"},
        {TDW_SQL_REAL, -2147483648.0, TDW_C_LONG, " | 4 | -2147483648"},
        {TDW_SQL_DOUBLE, 2147483647.0, TDW_C_SLONG, " | 4 | 2147483647"},
        {TDW_SQL_DOUBLE, 2147483647.5, TDW_C_SLONG, "FractionalTrunc(1) | 4 | 2147483647"},
        {TDW_SQL_DOUBLE, 4294967295.0, TDW_C_ULONG, " | 4 | 4294967295"},
        {TDW_SQL_DOUBLE, 4294967296.0, TDW_C_ULONG, "NumericValOutOfRange(0) | 4 | untouched"},
        {TDW_SQL_REAL, 4294967296.0, TDW_C_ULONG, "NumericValOutOfRange(0) | 4 | untouched"},
        {TDW_SQL_DOUBLE, 9223372036854775808.0, TDW_C_SBIGINT, "NumericValOutOfRange(0) | 8 | untouched"},
        {TDW_SQL_DOUBLE, -9223372036854775808.0, TDW_C_SBIGINT, " | 8 | -9223372036854775808"},
        {TDW_SQL_REAL, -9223372036854775808.0, TDW_C_SBIGINT, " | 8 | -9223372036854775808"},
        {TDW_SQL_DOUBLE, 18446744073709551616.0, TDW_C_UBIGINT, "NumericValOutOfRange(0) | 8 | untouched"},
        {TDW_SQL_DOUBLE, 18446744073709549568.0, TDW_C_UBIGINT, " | 8 | 18446744073709549568"},
        {TDW_SQL_DOUBLE, -0.5, TDW_C_UBIGINT, "FractionalTrunc(0) | 8 | 0"},
        {TDW_SQL_REAL, -0.75, TDW_C_ULONG, "FractionalTrunc(0) | 4 | 0"},
        {TDW_SQL_DOUBLE, -0.99, TDW_C_USHORT, "FractionalTrunc(0) | 2 | 0"},
        {TDW_SQL_DOUBLE, INF, TDW_C_SBIGINT, "NumericValOutOfRange(0) | 8 | untouched"},
        {TDW_SQL_DOUBLE, -INF, TDW_C_SSHORT, "NumericValOutOfRange(1) | 2 | untouched"},
        // A NaN has no integer value: it is refused, never converted.
        {TDW_SQL_DOUBLE, NAN_VALUE, TDW_C_STINYINT, "NumericValOutOfRange(2) | 1 | untouched"},
        {TDW_SQL_REAL, NAN_VALUE, TDW_C_SLONG, "NumericValOutOfRange(2) | 4 | untouched"},
        {TDW_SQL_DOUBLE, NAN_VALUE, TDW_C_UBIGINT, "NumericValOutOfRange(2) | 8 | untouched"},
        {TDW_SQL_DOUBLE, 1.5, TDW_C_BIT, "FractionalTrunc(1) | 1 | 1"},
        {TDW_SQL_DOUBLE, 0.5, TDW_C_BIT, "FractionalTrunc(1) | 1 | 0"},
        {TDW_SQL_REAL, 1.0, TDW_C_BIT, " | 1 | 1"},
        {TDW_SQL_REAL, 0.0, TDW_C_BIT, " | 1 | 0"},
        {TDW_SQL_DOUBLE, 2.0, TDW_C_BIT, "NumericValOutOfRange(0) | 1 | untouched"},
        {TDW_SQL_DOUBLE, -0.1, TDW_C_BIT, "NumericValOutOfRange(1) | 1 | untouched"},
        {TDW_SQL_DOUBLE, NAN_VALUE, TDW_C_BIT, "NumericValOutOfRange(2) | 1 | untouched"},
    };
    // No field of the state is set in this test; the fixed-size targets read none of the ones the
    // later tests set.
    SqlToCKernelState state;
    for (const NumberCase& c : cases)
    {
        // The buffer is exactly the target's width, so even a refused case reports that width as
        // its length.
        const KernelRun run = ConvertFixed(c.source, c.value, c.target, state, FixedSizeOf(c.target));
        EXPECT_EQ(c.expected, FixedOutcome(c.target, run)) << c.source << " " << c.value << " to " << c.target;
    }
}

TEST(FloatingSourceKernels, FloatingTargetsWidenCopyOrNarrowWithARangeCheck)
{
    // A narrowing overflow still writes the infinity it became and posts the range error;
    // 3.4028234663852886E38 is the largest float's value, so it fits without a diagnostic.
    const NumberCase cases[] = {
        {TDW_SQL_DOUBLE, 1E300, TDW_C_FLOAT, "NumericValOutOfRange(0) | 4 | inf"},
        {TDW_SQL_FLOAT, -1E300, TDW_C_FLOAT, "NumericValOutOfRange(1) | 4 | -inf"},
        {TDW_SQL_DOUBLE, 0.5, TDW_C_FLOAT, " | 4 | 0.5"},
        {TDW_SQL_DOUBLE, 3.4028234663852886E38, TDW_C_FLOAT, " | 4 | 3.40282347e+38"},
        {TDW_SQL_REAL, 0.1, TDW_C_DOUBLE, " | 8 | 0.10000000149011612"},
        {TDW_SQL_REAL, 0.1, TDW_C_FLOAT, " | 4 | 0.100000001"},
        {TDW_SQL_DOUBLE, 0.1, TDW_C_DOUBLE, " | 8 | 0.10000000000000001"},
        {TDW_SQL_FLOAT, -INF, TDW_C_DOUBLE, " | 8 | -inf"},
    };
    SqlToCKernelState state;
    for (const NumberCase& c : cases)
    {
        const KernelRun run = ConvertFixed(c.source, c.value, c.target, state, FixedSizeOf(c.target));
        EXPECT_EQ(c.expected, FixedOutcome(c.target, run)) << c.source << " " << c.value << " to " << c.target;
    }
}

TEST(FloatingSourceKernels, NarrowTextLosesFractionDigitsButNeverItsExponent)
{
    struct Case
    {
        TDWType source;
        double value;
        int64_t size;
        const char* expected;
    };
    // Worked sizes for 123.456, 7 characters: 8 holds it and its terminator; 7 keeps "123.45"; 5
    // keeps "123." and 4 keeps "123"; 3 cannot hold the whole part and its terminator, so it is
    // refused. The reported length stays 7 throughout. For 1.5e+100, size 7 drops the fraction to
    // "1e+100", and size 6 cannot keep the exponent, so it is refused. Size 0 is refused whatever
    // the value.
    const Case cases[] = {
        {TDW_SQL_DOUBLE, 123.456, 8, " | 7 | 123.456"},
        {TDW_SQL_DOUBLE, 123.456, 7, "FractionalTrunc(1) | 7 | 123.45"},
        {TDW_SQL_DOUBLE, 123.456, 5, "FractionalTrunc(1) | 7 | 123."},
        {TDW_SQL_DOUBLE, 123.456, 4, "FractionalTrunc(1) | 7 | 123"},
        {TDW_SQL_DOUBLE, 123.456, 3, "NumericValOutOfRange(2) | 7 | untouched"},
        {TDW_SQL_DOUBLE, -2.5, 3, "FractionalTrunc(0) | 4 | -2"},
        {TDW_SQL_REAL, 0.1, 4, " | 3 | 0.1"},
        {TDW_SQL_FLOAT, 1.5E100, 9, " | 8 | 1.5e+100"},
        {TDW_SQL_FLOAT, 1.5E100, 7, "FractionalTrunc(1) | 8 | 1e+100"},
        {TDW_SQL_FLOAT, 1.5E100, 6, "NumericValOutOfRange(2) | 8 | untouched"},
        {TDW_SQL_DOUBLE, -1.25E-200, 8, "FractionalTrunc(0) | 10 | -1e-200"},
        {TDW_SQL_DOUBLE, -1.25E-200, 9, "FractionalTrunc(0) | 10 | -1e-200"},
        {TDW_SQL_DOUBLE, -1.25E-200, 10, "FractionalTrunc(0) | 10 | -1.2e-200"},
        {TDW_SQL_REAL, 3.0E20, 7, " | 6 | 3e+020"},
        {TDW_SQL_DOUBLE, 1.5E100, 0, "NumericValOutOfRange(2) | 8 | untouched"},
        {TDW_SQL_DOUBLE, 7.0, 0, "NumericValOutOfRange(2) | 1 | untouched"},
        {TDW_SQL_DOUBLE, NAN_VALUE, 4, " | 3 | NaN"},
        {TDW_SQL_DOUBLE, NAN_VALUE, 3, "NumericValOutOfRange(2) | 3 | untouched"},
        {TDW_SQL_DOUBLE, INF, 9, " | 8 | INFINITY"},
        {TDW_SQL_REAL, -INF, 9, "NumericValOutOfRange(2) | 9 | untouched"},
    };
    SqlToCKernelState state;
    for (const Case& c : cases)
    {
        // The buffer and the size the kernel is told are both c.size here.
        const KernelRun run = Convert(c.source, c.value, TDW_C_CHAR, state, c.size);
        EXPECT_TRUE(run.clean) << c.value << " into " << c.size;
        // The length reported is the whole text's, not the part written, so a caller can tell how
        // much room it lacked.
        EXPECT_EQ(c.expected, run.posted + " | " + std::to_string(run.length) + " | " + TextOf(run))
            << c.value << " into " << c.size;
    }
}

// The fewest digits that read back, as NumberConverter writes them; the display size of the
// column (24 characters, a REAL's 16) and a terminator take every text.
TEST(FloatingSourceKernels, TextOfEveryValueReadsBackAsTheSameValue)
{
    // unitSize is the bytes per character of the encoding, and it scales both the buffer and the
    // expected byte length.
    struct Target
    {
        TDWType type;
        EncodingType encoding;
        size_t unitSize;
    };
    const Target targets[] = {{TDW_C_CHAR, ENC_UTF8, 1}, {TDW_C_WCHAR, ENC_UTF16_LE, 2}, {TDW_C_WCHAR, ENC_UTF32_LE, 4}};
    SqlToCKernelState state;
    for (const Target& target : targets)
    {
        state.m_targetEncoding = target.encoding;
        const auto check = [&](TDWType in_source, auto in_value, int64_t in_displaySize) {
            // For example, a DOUBLE (display size 24) in UTF-16 gets (24 + 1) * 2 = 50 bytes.
            const int64_t size = (in_displaySize + 1) * static_cast<int64_t>(target.unitSize);
            const KernelRun run = Convert(in_source, in_value, target.type, state, size);
            const std::string text = TextOf(run, target.unitSize);
            EXPECT_EQ("", run.posted) << text;
            // The kernel reports bytes, so the character count is multiplied by the unit size.
            EXPECT_EQ(static_cast<int64_t>(text.size() * target.unitSize), run.length);
            EXPECT_TRUE(Orvik::Testing::ReadsBackAs(text, in_value)) << in_source << " as " << text;
            // Beyond reading back, the text must match NumberConverter's own output character for
            // character.
            EXPECT_EQ(ShortestText(in_value), text);
        };
        for (const double value : Orvik::Testing::ROUND_TRIP_DOUBLES)
        {
            check(TDW_SQL_FLOAT, value, 24);
            check(TDW_SQL_DOUBLE, value, 24);
        }
        for (const float value : Orvik::Testing::ROUND_TRIP_FLOATS)
        {
            check(TDW_SQL_REAL, value, 16);
        }
    }
}

TEST(FloatingSourceKernels, NarrowTextTakesANegativeSizeAsNoRoom)
{
    SqlToCKernelState state;
    const FloatingSource source(TDW_SQL_DOUBLE, 1.0);
    // The buffer has 10 bytes but the kernel is told -10, and for narrow text a negative size
    // means no room: the value is refused with nothing written. The reported length is still the 1
    // character of "1".
    const KernelRun run = RunKernel(KernelOf(TDW_SQL_DOUBLE, TDW_C_CHAR), state, source.m_bytes, 8, 10, -10);
    EXPECT_EQ("NumericValOutOfRange(2)", run.posted);
    EXPECT_TRUE(run.untouched);
    EXPECT_EQ(1, run.length);
}

TEST(FloatingSourceKernels, TextLengthQueriesReportTheWholeTextWithoutResults)
{
    SqlToCKernelState state;
    state.m_targetEncoding = ENC_UTF16_LE;
    const FloatingSource source(TDW_SQL_DOUBLE, 123.456);
    // A length query posts nothing even though the 2-byte buffer is too small, and still reports
    // the whole text: 7 bytes narrow.
    const KernelRun narrow = QueryLength(KernelOf(TDW_SQL_DOUBLE, TDW_C_CHAR), state, source.m_bytes, 8, 2);
    EXPECT_EQ("", narrow.posted);
    EXPECT_EQ(7, narrow.length);
    // Wide under UTF-16, the same seven characters take 2 bytes each, so 14.
    const KernelRun wide = QueryLength(KernelOf(TDW_SQL_DOUBLE, TDW_C_WCHAR), state, source.m_bytes, 8, 2);
    EXPECT_EQ("", wide.posted);
    EXPECT_EQ(14, wide.length);
}

TEST(FloatingSourceKernels, WideTextCountsBytesAndCutsWholeCharacters)
{
    struct Case
    {
        EncodingType encoding;
        double value;
        int64_t size;
        const char* expected;
    };
    // Sizes are bytes, cut to whole characters: 15 bytes hold 7 UTF-16 units, which is six
    // characters plus a terminator, giving "123.45". Ten bytes hold 5 units, giving "123.". Seven
    // bytes hold only 3 units, too few for "123" and its terminator. One byte holds no unit at
    // all. In UTF-32, 12 bytes are 3 units, which fit "-2" and its terminator, while the full
    // "-2.5" reports 16 bytes.
    const Case cases[] = {
        {ENC_UTF16_LE, 123.456, 16, " | 14 | 123.456"},
        {ENC_UTF16_LE, 123.456, -16, " | 14 | 123.456"},
        {ENC_UTF16_LE, 123.456, 15, "FractionalTrunc(1) | 14 | 123.45"},
        {ENC_UTF16_LE, 123.456, 10, "FractionalTrunc(1) | 14 | 123."},
        {ENC_UTF16_LE, 123.456, 7, "NumericValOutOfRange(2) | 14 | untouched"},
        {ENC_UTF16_LE, 1.5E100, 14, "FractionalTrunc(1) | 16 | 1e+100"},
        {ENC_UTF16_LE, 1.5E100, 13, "NumericValOutOfRange(2) | 16 | untouched"},
        {ENC_UTF16_LE, NAN_VALUE, 7, "NumericValOutOfRange(2) | 6 | untouched"},
        {ENC_UTF16_LE, 5.0, 1, "NumericValOutOfRange(2) | 2 | untouched"},
        {ENC_UTF32_LE, -2.5, 12, "FractionalTrunc(0) | 16 | -2"},
    };
    SqlToCKernelState state;
    for (const Case& c : cases)
    {
        state.m_targetEncoding = c.encoding;
        // Only the UTF-32 case uses 4-byte units; the rest are UTF-16.
        const size_t unitSize = c.encoding == ENC_UTF32_LE ? 4 : 2;
        const FloatingSource source(TDW_SQL_DOUBLE, c.value);
        // The buffer gets the size's magnitude while the kernel is told the signed size; the -16
        // case expects the same result as 16, so wide text, unlike narrow, uses a negative size's
        // magnitude.
        const KernelRun run = RunKernel(KernelOf(TDW_SQL_DOUBLE, TDW_C_WCHAR),
                                        state,
                                        source.m_bytes,
                                        8,
                                        c.size < 0 ? -c.size : c.size,
                                        c.size);
        EXPECT_TRUE(run.clean) << c.value << " into " << c.size;
        EXPECT_EQ(c.expected, run.posted + " | " + std::to_string(run.length) + " | " + TextOf(run, unitSize))
            << c.value << " into " << c.size;
    }
}

TEST(FloatingSourceKernels, WideTextInABigEndianEncodingPutsEachCharacterInItsLowByte)
{
    SqlToCKernelState state;
    state.m_targetEncoding = ENC_UTF16_BE;
    const FloatingSource source(TDW_SQL_REAL, 2.5);
    const KernelRun run = RunKernel(KernelOf(TDW_SQL_REAL, TDW_C_WCHAR), state, source.m_bytes, 4, 8);
    // Big-endian UTF-16 puts each ASCII code in the second byte of its pair; the two trailing
    // zeros are the terminator, which the length of 6 does not count.
    EXPECT_EQ(std::string("\0" "2" "\0" "." "\0" "5" "\0\0", 8), run.bytes);
    EXPECT_EQ(6, run.length);
}

TEST(FloatingSourceKernels, NumericStructuresTakeTheDecimalValueOfTheFloat)
{
    struct Case
    {
        TDWType source;
        double value;
        int16_t precision;
        int16_t scale;
        const char* expected;
    };
    // Scale 2 on 12.345 keeps 1234 and reports the dropped digit. Sign is 1 for positive values
    // and 0 for negative ones. A whole part beyond the precision, as 12345 in precision 4, still
    // writes a zero structure, while NaN and infinities leave it untouched.
    const Case cases[] = {
        {TDW_SQL_DOUBLE, 12.345, 10, 2, "FractionalTrunc(1) | sign=1 1234"},
        {TDW_SQL_DOUBLE, -12.5, 10, 1, " | sign=0 125"},
        {TDW_SQL_REAL, 0.5, 3, 3, " | sign=1 500"},
        // A float or double is the decimal it was written as: 0.1, not 0.100000001490116...
        {TDW_SQL_REAL, 0.1, 10, 9, " | sign=1 100000000"},
        {TDW_SQL_DOUBLE, 0.1, 19, 18, " | sign=1 100000000000000000"},
        {TDW_SQL_REAL, 0.3, 12, 12, " | sign=1 300000000000"},
        {TDW_SQL_DOUBLE, 12345.0, 4, 0, "NumericValOutOfRange(0) | sign=1 0"},
        {TDW_SQL_DOUBLE, 1E300, 38, 0, "NumericValOutOfRange(0) | sign=1 0"},
        {TDW_SQL_DOUBLE, NAN_VALUE, 10, 2, "NumericValOutOfRange(2) | untouched"},
        {TDW_SQL_DOUBLE, INF, 10, 2, "NumericValOutOfRange(0) | untouched"},
        {TDW_SQL_REAL, -INF, 10, 2, "NumericValOutOfRange(1) | untouched"},
    };
    SqlToCKernelState state;
    for (const Case& c : cases)
    {
        // The structure takes the state's precision and scale, which each case sets, so the order
        // of cases does not matter.
        state.m_targetPrecision = c.precision;
        state.m_targetScale = c.scale;
        const KernelRun run = ConvertFixed(c.source, c.value, TDW_C_NUMERIC, state, 19);
        EXPECT_EQ(19, run.length);
        // A structure is always 19 bytes, so only a refusal leaves it unwritten; the length is
        // checked regardless.
        std::string value = "untouched";
        if (!run.untouched)
        {
            const SQL_NUMERIC_STRUCT numeric = ValueOf<SQL_NUMERIC_STRUCT>(run);
            EXPECT_EQ(c.precision, numeric.precision);
            EXPECT_EQ(c.scale, numeric.scale);
            uint64_t low = 0;
            // Only the low 8 bytes of the little-endian magnitude are read, which holds every
            // magnitude used here.
            std::memcpy(&low, numeric.val, sizeof(low));
            value = "sign=" + std::to_string(numeric.sign) + " " + std::to_string(low);
        }
        EXPECT_EQ(c.expected, run.posted + " | " + value) << c.value;
    }
}

TEST(FloatingSourceKernels, SingleFieldIntervalsTakeTheMagnitudeAndTheSign)
{
    struct Case
    {
        TDWType source;
        double value;
        TDWType target;
        uint64_t leadingPrecision;
        int16_t fractionalPrecision;
        const char* expected;
    };
    // A leading precision of 2 admits 0 to 99, so 99.5 keeps 99 and drops the fraction while 100.0
    // overflows. With leading precision 0, even 0.5 overflows. A negative value stores its
    // magnitude with sign=1. A fractional precision of 1 keeps one second digit, so 2.25 becomes
    // 2.2.
    const Case cases[] = {
        {TDW_SQL_DOUBLE, -2.5, TDW_C_INTERVAL_SECOND, 2, 1, " | 28 | type=6 sign=1 0 0:0:2.5"},
        {TDW_SQL_DOUBLE, 2.25, TDW_C_INTERVAL_SECOND, 2, 1, "FractionalTrunc(1) | 28 | type=6 sign=0 0 0:0:2.2"},
        {TDW_SQL_REAL, 1.5, TDW_C_INTERVAL_SECOND, 2, 6, " | 28 | type=6 sign=0 0 0:0:1.500000"},
        {TDW_SQL_DOUBLE, 99.5, TDW_C_INTERVAL_DAY, 2, 0, "FractionalTrunc(1) | 28 | type=3 sign=0 99 0:0:0.0"},
        {TDW_SQL_DOUBLE, 100.0, TDW_C_INTERVAL_DAY, 2, 0, "IntervalFieldOverflow(0) | 28 | untouched"},
        {TDW_SQL_DOUBLE, 0.5, TDW_C_INTERVAL_HOUR, 0, 0, "IntervalFieldOverflow(0) | 28 | untouched"},
        {TDW_SQL_FLOAT, -3.0, TDW_C_INTERVAL_MONTH, 2, 0, " | 28 | type=2 sign=1 0-3"},
        {TDW_SQL_DOUBLE, 7.0, TDW_C_INTERVAL_YEAR, 1, 0, " | 28 | type=1 sign=0 7-0"},
        {TDW_SQL_DOUBLE, 59.0, TDW_C_INTERVAL_MINUTE, 2, 0, " | 28 | type=5 sign=0 0 0:59:0.0"},
        {TDW_SQL_DOUBLE, 999999999.0, TDW_C_INTERVAL_HOUR, 9, 0, " | 28 | type=4 sign=0 0 999999999:0:0.0"},
        {TDW_SQL_DOUBLE, 1E9, TDW_C_INTERVAL_HOUR, 10, 0, "IntervalFieldOverflow(0) | 28 | untouched"},
        {TDW_SQL_DOUBLE, -1E300, TDW_C_INTERVAL_DAY, 9, 0, "IntervalFieldOverflow(0) | 28 | untouched"},
        {TDW_SQL_DOUBLE, NAN_VALUE, TDW_C_INTERVAL_SECOND, 9, 6, "NumericValOutOfRange(2) | 28 | untouched"},
    };
    SqlToCKernelState state;
    for (const Case& c : cases)
    {
        state.m_targetLeadingPrecision = c.leadingPrecision;
        state.m_targetFractionalPrecision = c.fractionalPrecision;
        // Interval structures are 28 bytes, and IntervalOutcome prints their type, sign and
        // fields.
        const KernelRun run = ConvertFixed(c.source, c.value, c.target, state, 28);
        EXPECT_EQ(c.expected, IntervalOutcome(run)) << c.value << " to " << c.target;
    }
}
