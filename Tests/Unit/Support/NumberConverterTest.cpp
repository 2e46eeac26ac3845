/*
 * Checks integer and double conversions between numbers and narrow, wide and fixed-buffer text,
 * and the errors those conversions raise. Outcome runs one conversion and returns either its
 * result as text or the failure's kind, message key and parameter list, which Describe takes from
 * the exception's log text. Each table row is thus a single string comparison. The tables set
 * strict parsing, where the whole text must be a number, against lax parsing, which mostly reads
 * what number it can from the start, and show which part of the input each error reports.
 */
#include "Support/NumberConverter.h"

#include "Support/NumberConversionInvalidDataException.h"
#include "Support/NumberConversionOutOfRangeException.h"
#include "StringTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

using Orvik::Support::ErrorException;
using Orvik::Support::NumberConversionInvalidDataException;
using Orvik::Support::NumberConversionOutOfRangeException;
using Orvik::Support::NumberConverter;
using Orvik::Support::orvik_wstring;
using N = NumberConverter;

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
// Names for the in_strict flag, so that table rows read as STRICT or LAX.
const bool STRICT = true;
const bool LAX = false;

/// The message key and the parameter list as the exception's log text shows it.
std::string Describe(const ErrorException& in_exception)
{
    const std::string text = in_exception.ToString().GetAsUTF8();
    const std::string marker = "MessageParameters=";
    // Without a parameter list in the log text, only the key is returned, as with
    // NumToStrConvFailed.
    const size_t at = text.find(marker);
    if (at == std::string::npos)
    {
        return in_exception.GetMessageKey().GetAsUTF8();
    }
    const size_t from = at + marker.size();
    // Everything after the marker except the last character of the log text, so the parameters
    // appear as the ["..."] list seen in the tables.
    const std::string parameters = " " + text.substr(from, text.size() - from - 1);
    return in_exception.GetMessageKey().GetAsUTF8() + parameters;
}

/// What a conversion gave: the value as text, or the kind, key and parameters of its failure.
template <class Convert>
std::string Outcome(Convert in_convert)
{
    // Only the two conversion exceptions are caught; any other exception reaches the test
    // framework and fails the test.
    try
    {
        return in_convert();
    }
    catch (const NumberConversionInvalidDataException& e)
    {
        return "InvalidData " + Describe(e);
    }
    catch (const NumberConversionOutOfRangeException& e)
    {
        return "OutOfRange " + Describe(e);
    }
}

std::string Int32(const char* in_text, bool in_strict)
{
    // The value is turned into text, so results and failures compare as strings.
    return Outcome([&] { return std::to_string(N::ConvertStringToInt32(in_text, in_strict)); });
}

std::string UInt16(const char* in_text, bool in_strict)
{
    return Outcome([&] { return std::to_string(N::ConvertStringToUInt16(in_text, in_strict)); });
}

// Counted variants read exactly in_length bytes rather than up to a NUL.
std::string Int16Counted(const char* in_text, size_t in_length, bool in_strict)
{
    return Outcome(
        [&] { return std::to_string(N::ConvertStringToInt16(in_text, in_length, in_strict)); });
}

std::string UInt32Counted(const char* in_text, bool in_strict)
{
    // The length is the full strlen, so strict parsing judges the whole text.
    return Outcome([&] {
        return std::to_string(N::ConvertStringToUInt32(in_text, std::strlen(in_text), in_strict));
    });
}

// Parsed and then written back, so expected texts use the writer's spellings, such as INFINITY and
// -0.
std::string Double(const char* in_text, bool in_strict)
{
    return Outcome(
        [&] { return N::ConvertDoubleToString(N::ConvertStringToDouble(in_text, in_strict)); });
}

std::string DoubleCounted(const char* in_text, size_t in_length, bool in_strict)
{
    return Outcome([&] {
        return N::ConvertDoubleToString(N::ConvertStringToDouble(in_text, in_length, in_strict));
    });
}

// Each pair is (outcome, expected); the row index in a failure message points at the table entry.
void ExpectOutcomes(std::initializer_list<std::pair<std::string, const char*>> in_cases)
{
    int row = 0;
    for (const auto& c : in_cases)
    {
        EXPECT_EQ(c.second, c.first) << "row " << row;
        ++row;
    }
}

} // namespace

TEST(NumberConverter, WritesIntegersOfEveryWidth)
{
    // The extremes of each width, including minimum values whose magnitude does not fit the signed
    // type itself.
    const std::pair<std::string, const char*> cases[] = {
        {N::ConvertInt8ToString(-128), "-128"},
        {N::ConvertInt8ToString(0), "0"},
        {N::ConvertUInt8ToString(255), "255"},
        {N::ConvertInt16ToString(-32768), "-32768"},
        {N::ConvertUInt16ToString(65535), "65535"},
        {N::ConvertInt32ToString(std::numeric_limits<int32_t>::min()), "-2147483648"},
        {N::ConvertInt32ToString(100), "100"},
        {N::ConvertInt32ToString(-7), "-7"},
        {N::ConvertUInt32ToString(4294967295u), "4294967295"},
        {N::ConvertUInt32ToString(1010), "1010"},
        {N::ConvertInt64ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {N::ConvertInt64ToString(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
        {N::ConvertUInt64ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {N::ConvertUInt64ToString(10000000000000000000ull), "10000000000000000000"},
        {N::ConvertUInt64ToString(9), "9"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, c.first);
    }
}

TEST(NumberConverter, WritesTheFewestDigitsThatReadBackAndSpecialValuesByName)
{
    // NaN prints as NaN whatever its sign, while infinities keep theirs.
    const std::pair<std::string, const char*> cases[] = {
        {N::ConvertDoubleToString(0.1), "0.1"},
        {N::ConvertDoubleToString(2.0), "2"},
        {N::ConvertDoubleToString(1e20), "1e+020"},
        {N::ConvertDoubleToString(-0.0), "-0"},
        {N::ConvertDoubleToString(2147483647.0), "2147483647"},
        {N::ConvertDoubleToString(1.0 / 3), "0.3333333333333333"},
        {N::ConvertDoubleToString(NAN_VALUE), "NaN"},
        {N::ConvertDoubleToString(-NAN_VALUE), "NaN"},
        {N::ConvertDoubleToString(INF), "INFINITY"},
        {N::ConvertDoubleToString(-INF), "-INFINITY"},
        {N::ConvertFloatToString(0.1f), "0.1"},
        {N::ConvertFloatToString(1.0f / 3), "0.33333334"},
        {N::ConvertFloatToString(FLT_MAX), "3.4028235e+038"},
        {N::ConvertFloatToString(std::numeric_limits<float>::infinity()), "INFINITY"},
        {N::ConvertFloatToString(-std::numeric_limits<float>::infinity()), "-INFINITY"},
        {N::ConvertFloatToString(std::numeric_limits<float>::quiet_NaN()), "NaN"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, c.first);
    }
}

TEST(NumberConverter, WideTextHasTheSameDigits)
{
    // Wide conversions give the same digits as the narrow ones, and the NaN and infinity names
    // match their getter functions.
    EXPECT_EQ(orvik_wstring(u"-9223372036854775808"),
              N::ConvertInt64ToWString(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(orvik_wstring(u"0"), N::ConvertInt64ToWString(0));
    EXPECT_EQ(orvik_wstring(u"18446744073709551615"),
              N::ConvertUInt64ToWString(std::numeric_limits<uint64_t>::max()));
    EXPECT_EQ(orvik_wstring(u"-32768"), N::ConvertInt16ToWString(-32768));
    EXPECT_EQ(orvik_wstring(u"65535"), N::ConvertUInt16ToWString(65535));
    EXPECT_EQ(orvik_wstring(u"-2147483648"),
              N::ConvertInt32ToWString(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(orvik_wstring(u"4294967295"), N::ConvertUInt32ToWString(4294967295u));
    EXPECT_EQ(orvik_wstring(u"1e+020"), N::ConvertDoubleToWString(1e20));
    EXPECT_EQ(orvik_wstring(u"0.1"), N::ConvertFloatToWString(0.1f));
    EXPECT_EQ(N::GetNaNWString(),
              N::ConvertFloatToWString(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(orvik_wstring(u"NaN"), N::GetNaNWString());
    EXPECT_EQ(orvik_wstring(u"INFINITY"), N::GetInfinityWString());
    EXPECT_EQ(orvik_wstring(u"-INFINITY"), N::GetNegativeInfinityWString());
}

TEST(NumberConverter, WritesIntegersRightAlignedIntoACheckedBuffer)
{
    char buffer[12];
    std::memset(buffer, 'x', sizeof(buffer));
    // Size 7 is "-32768" plus its NUL, an exact fit, so the text starts at the buffer itself.
    char* first = N::ConvertInt16ToChars(-32768, 7, buffer);
    EXPECT_EQ(buffer, first);
    EXPECT_STREQ("-32768", first);

    std::memset(buffer, 'x', sizeof(buffer));
    // Digits are right-aligned in the 10 bytes: "42" and its NUL fill bytes 7 to 9, and the
    // returned pointer is buffer + 7.
    first = N::ConvertUInt32ToChars(42, 10, buffer);
    EXPECT_EQ(buffer + 7, first);
    EXPECT_STREQ("42", first);
    // Bytes before the text are left untouched.
    EXPECT_EQ(std::string(7, 'x'), std::string(buffer, 7));

    // INT32_MIN needs all 12 bytes: 11 characters plus the NUL.
    EXPECT_STREQ("-2147483648",
                 N::ConvertInt32ToChars(std::numeric_limits<int32_t>::min(), 12, buffer));
    EXPECT_STREQ("0", N::ConvertUInt16ToChars(0, 2, buffer));
}

TEST(NumberConverter, AnIntegerThatDoesNotFitWritesNothing)
{
    // Pairs of size and value, each size at least one byte short: -32768 needs 7, -1 needs 3, 0
    // needs 2 and 10000 needs 6.
    const std::pair<uint16_t, int32_t> cases[] = {{6, -32768}, {2, -1}, {1, 0}, {0, 0}, {5, 10000}};
    for (const auto& c : cases)
    {
        char buffer[8];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ("InvalidData NumToStrConvFailed", Outcome([&] {
                      return std::string(N::ConvertInt32ToChars(c.second, c.first, buffer));
                  })) << c.second << " in " << c.first;
        // A failure leaves the buffer untouched rather than partly written.
        EXPECT_EQ(std::string(8, 'x'), std::string(buffer, 8));
    }
    char buffer[6];
    // Size 6 is one short for -32768, because the NUL counts.
    EXPECT_EQ("InvalidData NumToStrConvFailed",
              Outcome([&] { return std::string(N::ConvertInt16ToChars(-32768, 6, buffer)); }));
}

TEST(NumberConverter, ParsesSignedIntegersStrictlyOrNot)
{
    // Strict mode rejects whitespace on either side and any trailing text; lax mode reads the
    // leading digits and gives 0 when there are none, nullptr included. Range errors arise in both
    // modes. The pointer forms report the text after what was read, while the counted forms report
    // the whole counted text. An empty counted text fails even in lax mode, unlike the pointer
    // form's 0.
    ExpectOutcomes({
        {Int32("-2147483648", STRICT), "-2147483648"},
        {Int32("2147483647", STRICT), "2147483647"},
        {Int32("+42", STRICT), "42"},
        {Int32("-0", STRICT), "0"},
        {Int32("2147483648", STRICT), "OutOfRange StrToNumConvFailedOverflow [\"\"]"},
        {Int32("2147483648", LAX), "OutOfRange StrToNumConvFailedOverflow [\"\"]"},
        {Int32("-2147483649", STRICT), "OutOfRange StrToNumConvFailedUnderflow [\"\"]"},
        {Int32("-2147483649", LAX), "OutOfRange StrToNumConvFailedUnderflow [\"\"]"},
        // Past the range, reading goes on to the end of the digits; the range error wins.
        {Int32("99999999999x", STRICT), "OutOfRange StrToNumConvFailedOverflow [\"x\"]"},
        {Int32(" 1", STRICT), "InvalidData StrToNumConvFailed [\" 1\"]"},
        {Int32(" 1", LAX), "0"},
        {Int32("1 ", STRICT), "InvalidData StrToNumConvFailed [\" \"]"},
        {Int32("12ab", STRICT), "InvalidData StrToNumConvFailed [\"ab\"]"},
        {Int32("12ab", LAX), "12"},
        {Int32("ab", LAX), "0"},
        {Int32("+", STRICT), "InvalidData StrToNumConvFailed [\"\"]"},
        {Int32("+", LAX), "0"},
        {Int32("", STRICT), "InvalidData StrToNumConvFailed [\"\"]"},
        {Int32("", LAX), "0"},
        {Int32(nullptr, LAX), "0"},
        {Int16Counted("-32768", 6, STRICT), "-32768"},
        {Int16Counted("123456", 3, STRICT), "123"},
        {Int16Counted("", 0, LAX), "InvalidData StrToNumConvFailed [\"\"]"},
        {Int16Counted("+", 1, LAX), "0"},
        {Int16Counted("12x4", 4, STRICT), "InvalidData StrToNumConvFailed [\"12x4\"]"},
        {Int16Counted("32768", 5, LAX), "OutOfRange StrToNumConvFailedOverflow [\"32768\"]"},
        {Int16Counted("-32769", 6, LAX), "OutOfRange StrToNumConvFailedUnderflow [\"-32769\"]"},
    });
}

TEST(NumberConverter, ParsesUnsignedIntegersAndRefusesAMinusSign)
{
    // A minus sign is refused even in lax mode and even for -0, with the whole text as the
    // parameter; overflow in the pointer form reports what follows the digits.
    ExpectOutcomes({
        {UInt16("65535", STRICT), "65535"},
        {UInt16("65536", STRICT), "OutOfRange StrToNumConvFailedOverflow [\"\"]"},
        {UInt16("-0", STRICT), "OutOfRange StrToNumConvFailedUnsigned [\"-0\"]"},
        {UInt16("-0", LAX), "OutOfRange StrToNumConvFailedUnsigned [\"-0\"]"},
        {UInt16("-", LAX), "OutOfRange StrToNumConvFailedUnsigned [\"-\"]"},
        {UInt16("+7x", LAX), "7"},
        {UInt32Counted("4294967295", STRICT), "4294967295"},
        {UInt32Counted("4294967296", LAX),
         "OutOfRange StrToNumConvFailedOverflow [\"4294967296\"]"},
        // A strict counted text must be a number before its sign is judged.
        {UInt32Counted("-12", STRICT), "OutOfRange StrToNumConvFailedUnsigned [\"-12\"]"},
        {UInt32Counted("-1a", STRICT), "InvalidData StrToNumConvFailed [\"-1a\"]"},
        {UInt32Counted("-", STRICT), "InvalidData StrToNumConvFailed [\"-\"]"},
        {UInt32Counted("-1a", LAX), "OutOfRange StrToNumConvFailedUnsigned [\"-1a\"]"},
    });
    // The std::string overloads give the same results as the pointer forms.
    EXPECT_EQ(4294967295u, N::ConvertStringToUInt32(std::string("4294967295"), STRICT));
    EXPECT_EQ(7u, N::ConvertStringToUInt32("7", STRICT));
    EXPECT_EQ(65535, N::ConvertStringToUInt16(std::string("65535"), STRICT));
    EXPECT_EQ(-5, N::ConvertStringToInt32(std::string("-5"), STRICT));
    EXPECT_EQ(-5, N::ConvertStringToInt16("-5", STRICT));
}

TEST(NumberConverter, ParsesWideText)
{
    // Wide forms keep the same range, sign and strictness rules, and the full int64 range is
    // checked at both ends.
    EXPECT_EQ(std::numeric_limits<int64_t>::min(),
              N::ConvertWStringToInt64(orvik_wstring(u"-9223372036854775808"), STRICT));
    EXPECT_EQ(std::numeric_limits<int64_t>::max(),
              N::ConvertWStringToInt64(orvik_wstring(u"9223372036854775807"), STRICT));
    // One past INT64_MAX is out of range even in lax mode.
    EXPECT_THROW(N::ConvertWStringToInt64(orvik_wstring(u"9223372036854775808"), LAX),
                 NumberConversionOutOfRangeException);
    EXPECT_THROW(N::ConvertWStringToInt16(orvik_wstring(u"-32769"), LAX),
                 NumberConversionOutOfRangeException);
    EXPECT_EQ(-32768, N::ConvertWStringToInt16(orvik_wstring(u"-32768"), STRICT));
    EXPECT_THROW(N::ConvertWStringToUInt16(orvik_wstring(u"-1"), LAX),
                 NumberConversionOutOfRangeException);
    EXPECT_EQ(65535, N::ConvertWStringToUInt16(orvik_wstring(u"65535"), STRICT));
    EXPECT_EQ(4294967295u, N::ConvertWStringToUInt32(orvik_wstring(u"4294967295"), STRICT));
    EXPECT_THROW(N::ConvertWStringToUInt32(orvik_wstring(u"12\u00e9"), STRICT),
                 NumberConversionInvalidDataException);
    // Lax mode stops at the first non-digit, here a non-ASCII letter.
    EXPECT_EQ(12u, N::ConvertWStringToUInt32(orvik_wstring(u"12\u00e9"), LAX));
    // An empty wide string gives 0 in lax mode.
    EXPECT_EQ(0, N::ConvertWStringToInt64(orvik_wstring(), LAX));
    // Strict UInt64 cases report their errors the same way as the narrow forms.
    const auto uint64 = [](const char16_t* in_text) {
        return Outcome([&] { return std::to_string(N::ConvertWStringToUInt64(orvik_wstring(in_text), STRICT)); });
    };
    ExpectOutcomes({
        { uint64(u"18446744073709551615"), "18446744073709551615" },
        { uint64(u"+5"), "5" },
        { uint64(u"18446744073709551616"), "OutOfRange StrToNumConvFailedOverflow [\"\"]" },
        { uint64(u"-1"), "OutOfRange StrToNumConvFailedUnsigned [\"-1\"]" },
        { uint64(u" 5"), "InvalidData StrToNumConvFailed [\" 5\"]" },
        { uint64(u""), "InvalidData StrToNumConvFailed [\"\"]" },
    });
}

TEST(NumberConverter, ParsesDoublesWithTheirSpecialSpellings)
{
    // Strict double parsing accepts leading but not trailing whitespace and reports the whole text
    // on invalid data. Infinity is accepted as inf, infin or infinity, in upper or lower case, but
    // a shorter prefix or extra text is refused, and lax mode then gives 0. Values beyond the
    // range become infinity or signed zero, not range errors.
    ExpectOutcomes({
        {Double("inf", STRICT), "INFINITY"},
        {Double("Infin", STRICT), "INFINITY"},
        {Double("INFINITY", STRICT), "INFINITY"},
        {Double("-inf", STRICT), "-INFINITY"},
        {Double("-INFINITY", STRICT), "-INFINITY"},
        {Double("in", STRICT), "InvalidData StrToNumConvFailed [\"in\"]"},
        {Double("-in", STRICT), "InvalidData StrToNumConvFailed [\"-in\"]"},
        {Double("infinityx", STRICT), "InvalidData StrToNumConvFailed [\"infinityx\"]"},
        {Double("infinityx", LAX), "0"},
        {Double("1.5x", STRICT), "InvalidData StrToNumConvFailed [\"1.5x\"]"},
        {Double("1.5x", LAX), "1.5"},
        {Double("  2.5", STRICT), "2.5"},
        {Double("2.5 ", STRICT), "InvalidData StrToNumConvFailed [\"2.5 \"]"},
        {Double("1e999", STRICT), "INFINITY"},
        {Double("-1e-999", STRICT), "-0"},
        {Double("", STRICT), "InvalidData StrToNumConvFailed [\"\"]"},
        {Double("", LAX), "0"},
        {Double("nanx", LAX), "0"},
        {DoubleCounted("1.5x", 3, STRICT), "1.5"},
        {DoubleCounted("1.5x", 4, STRICT), "InvalidData StrToNumConvFailed [\"1.5x\"]"},
        {DoubleCounted("INF", 3, STRICT), "INFINITY"},
        // The counted text is read as its NUL-terminated copy: a NUL among the bytes ends it.
        {DoubleCounted("1\0" "5", 3, STRICT), "1"},
        {DoubleCounted("inf\0x", 5, STRICT), "INFINITY"},
        {DoubleCounted(nullptr, 0, LAX), "0"},
    });
    // Each NaN spelling is checked by bit pattern, so the exact result is pinned down, not only
    // the fact that it is a NaN.
    for (const char* spelling : {"nan", "NaN", "NAN"})
    {
        const double value = N::ConvertStringToDouble(spelling, STRICT);
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        EXPECT_EQ(0x7FF8000000000000ull, bits) << spelling;
    }
}
