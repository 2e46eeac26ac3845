// Numbers to and from text: integer texts of every width against a reference reader, double
// texts against the C library on the part the reader used, the integer writers against their
// plain C++ forms, the float and double writers against the shortest digits that read back, and
// the same results whatever rounding mode the host set.

#include "FuzzSupport.h"

#include "Support/NumberConversionInvalidDataException.h"
#include "Support/NumberConversionOutOfRangeException.h"
#include "Support/NumberConverter.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

using Orvik::Support::NumberConversionException;
using Orvik::Support::NumberConverter;
using Orvik::Support::orvik_wstring;

namespace {

// Indexed by bits 2 and 3 of the first input byte.
constexpr int ROUNDING_MODES[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

bool IsDigit(char in_char)
{
    return in_char >= '0' && in_char <= '9';
}

// Gives the whole text when it has no NUL, because find returns npos.
std::string UpToNul(const std::string& in_text)
{
    return in_text.substr(0, in_text.find('\0'));
}

/// What reading an integer text must give: an error key with its parameter, or a value.
struct IntegerOutcome
{
    // Empty on success. Otherwise it is the message key the converter's exception must carry.
    std::string key;
    // The single text the exception must carry as its parameter.
    std::string parameter;
    // Kept in 128 bits so that every minimum and maximum up to uint64 fits, along with the
    // intermediate value during accumulation.
    __int128 value = 0;
};

/// The integer rules in their plainest form: sign, digits; a minus for an unsigned type, a
/// value beyond the type, and in strict mode anything but digits, are errors.
IntegerOutcome ReadIntegerReference(const std::string& in_text, bool in_counted, bool in_strict, __int128 in_min, __int128 in_max)
{
    // "digits" is the index of the first digit, 1 after a sign. For "-12x": negative is true,
    // digits is 1 and end is 3.
    const bool negative = !in_text.empty() && in_text[0] == '-';
    const size_t digits = !in_text.empty() && (in_text[0] == '-' || in_text[0] == '+') ? 1 : 0;
    size_t end = digits;
    while (end < in_text.size() && IsDigit(in_text[end]))
    {
        ++end;
    }
    // A minus on an unsigned type is refused before any digits are read. A counted strict reader
    // whose text is not sign plus digits gets the plain failure. Otherwise the Unsigned key
    // applies. So "-5" gives Unsigned, while "-x" counted and strict gives the plain failure.
    if (negative && in_min == 0)
    {
        const bool digitsFollow = end == in_text.size() && end > digits;
        return {in_counted && in_strict && !digitsFollow ? "StrToNumConvFailed" : "StrToNumConvFailedUnsigned", in_text};
    }
    // An empty counted text fails even in lenient mode. An uncounted empty text in lenient mode
    // reads as 0.
    if (in_counted && in_text.empty())
    {
        return {"StrToNumConvFailed", in_text};
    }
    __int128 value = 0;
    bool beyond = false;
    // Stops at the first digit that crosses the bound. Negatives compare -value with the minimum,
    // so "-32768" fits Int16 and "-32769" underflows.
    for (size_t i = digits; i < end && !beyond; ++i)
    {
        value = value * 10 + (in_text[i] - '0');
        beyond = negative ? -value < in_min : value > in_max;
    }
    // Counted readers report the whole text. The others report only what follows the digits, so
    // "70000abc" read as Int16 reports "abc".
    const std::string from = in_counted ? in_text : in_text.substr(end);
    if (beyond)
    {
        return {negative ? "StrToNumConvFailedUnderflow" : "StrToNumConvFailedOverflow", from};
    }
    // Strict mode refuses trailing characters and a text without digits. Lenient mode reads
    // "12abc" as 12 and "abc" as 0.
    if (in_strict && (end != in_text.size() || end == digits))
    {
        return {"StrToNumConvFailed", from};
    }
    return {"", "", negative ? -value : value};
}

/// One of the integer readers: counted ones get an exact copy, the others the text with its
/// NULs, and read up to the first; wide ones read the text through the string class.
struct IntegerReader
{
    // Used in failure messages together with the mode and the shown input.
    const char* name;
    // True when the reader takes a pointer and a length, so embedded NULs are within its text.
    bool counted;
    // True when the text goes through orvik_wstring before reading.
    bool wide;
    // The bounds that ReadIntegerReference checks against.
    __int128 min;
    __int128 max;
    // Takes the fuzzed text and the strict flag, and returns the value widened to 128 bits.
    std::function<__int128(const std::string&, bool)> read;
};

// Widens the limit so that signed and unsigned bounds compare in one type.
template <typename T>
constexpr __int128 Min()
{
    return std::numeric_limits<T>::min();
}

template <typename T>
constexpr __int128 Max()
{
    return std::numeric_limits<T>::max();
}

// Counted entries get an exact-size copy with its length. The others get c_str or the std::string
// itself, and the reference reads those only up to the first NUL.
const IntegerReader INTEGER_READERS[] = {
    {"Int16 counted", true, false, Min<int16_t>(), Max<int16_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertStringToInt16(Fuzz::ExactCopy(t).get(), t.size(), s); }},
    {"UInt32 counted", true, false, 0, Max<uint32_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertStringToUInt32(Fuzz::ExactCopy(t).get(), t.size(), s); }},
    {"Int16", false, false, Min<int16_t>(), Max<int16_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertStringToInt16(t.c_str(), s); }},
    {"UInt16", false, false, 0, Max<uint16_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertStringToUInt16(t, s); }},
    {"Int32", false, false, Min<int32_t>(), Max<int32_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertStringToInt32(t, s); }},
    {"UInt32", false, false, 0, Max<uint32_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertStringToUInt32(t.c_str(), s); }},
    {"WInt16", false, true, Min<int16_t>(), Max<int16_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertWStringToInt16(orvik_wstring(t), s); }},
    {"WUInt16", false, true, 0, Max<uint16_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertWStringToUInt16(orvik_wstring(t), s); }},
    {"WUInt32", false, true, 0, Max<uint32_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertWStringToUInt32(orvik_wstring(t), s); }},
    {"WInt64", false, true, Min<int64_t>(), Max<int64_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertWStringToInt64(orvik_wstring(t), s); }},
    {"WUInt64", false, true, 0, Max<uint64_t>(),
     [](const std::string& t, bool s) { return NumberConverter::ConvertWStringToUInt64(orvik_wstring(t), s); }},
};

// std::to_string has no __int128 overload. The magnitude is negated in unsigned arithmetic, so the
// most negative value does not overflow. The do-while writes "0" for zero, and -45 becomes "-45".
std::string Show128(__int128 in_value)
{
    const bool negative = in_value < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(in_value) : in_value;
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return (negative ? "-" : "") + digits;
}

// Checks each reader in both modes against the reference's outcome for the same text.
void CheckIntegerTexts(const std::string& in_text)
{
    for (const IntegerReader& reader : INTEGER_READERS)
    {
        // The wide forms read the text as the string class gives it back in the ANSI encoding.
        const std::string seen = reader.wide ? orvik_wstring(in_text).GetAsAnsiString() : in_text;
        for (bool strict : {false, true})
        {
            // Wide readers are checked against the text as it comes back through orvik_wstring,
            // not the raw fuzzed bytes.
            const IntegerOutcome expected =
                ReadIntegerReference(reader.counted ? seen : UpToNul(seen), reader.counted, strict, reader.min, reader.max);
            const std::string context = std::string(reader.name) + (strict ? " strict " : " ") + Fuzz::Show(in_text);
            try
            {
                // A read that succeeds must match an expected success and its exact value.
                const __int128 value = reader.read(in_text, strict);
                FUZZ_CHECK(expected.key.empty(), context + " read " + Show128(value) + ", expected " + expected.key);
                FUZZ_CHECK(value == expected.value, context + " read " + Show128(value) + ", expected " + Show128(expected.value));
            }
            catch (const NumberConversionException& e)
            {
                // A refusal must match the expected key and carry exactly one parameter equal to
                // the expected text.
                FUZZ_CHECK(Fuzz::KeyOf(e) == expected.key, context + " raised " + Fuzz::KeyOf(e) + ", expected " + expected.key);
                FUZZ_CHECK(e.GetParameters().size() == 1 && e.GetParameters()[0] == orvik_wstring(expected.parameter),
                           context + " parameter, expected " + Fuzz::Show(expected.parameter));
            }
        }
    }
}

/// Where ParseDouble must stop, read by the syntax alone; 0 when there are no digits. Sets
/// out_clamped when the exponent counts as 19999.
size_t ScanDouble(const std::string& in_text, bool& out_clamped, bool& out_zeroMantissa, bool& out_negativeExponent)
{
    // Skips spaces and the characters from \t to \r, the same set CheckDoubleText uses to find the
    // sign.
    size_t p = 0;
    while (p < in_text.size() && (in_text[p] == ' ' || (in_text[p] >= '\t' && in_text[p] <= '\r')))
    {
        ++p;
    }
    if (p < in_text.size() && (in_text[p] == '+' || in_text[p] == '-'))
    {
        ++p;
    }
    size_t digits = 0;
    out_zeroMantissa = true;
    // Takes digits and at most one point; a second point ends the mantissa.
    for (bool point = false; p < in_text.size(); ++p)
    {
        if (IsDigit(in_text[p]))
        {
            ++digits;
            out_zeroMantissa = out_zeroMantissa && in_text[p] == '0';
        }
        else if (in_text[p] == '.' && !point)
        {
            point = true;
        }
        else
        {
            break;
        }
    }
    out_clamped = false;
    // A text without mantissa digits, such as "." or "+", is not read at all.
    if (digits == 0)
    {
        return 0;
    }
    // The exponent counts only when at least one digit follows the e and its sign. "1e" and "1e+"
    // therefore stop at the e.
    if (p < in_text.size() && (in_text[p] == 'e' || in_text[p] == 'E'))
    {
        size_t q = p + 1;
        out_negativeExponent = q < in_text.size() && in_text[q] == '-';
        if (q < in_text.size() && (in_text[q] == '+' || in_text[q] == '-'))
        {
            ++q;
        }
        const size_t start = q;
        // Leading zeros are skipped so they do not count toward the length test.
        while (q < in_text.size() && in_text[q] == '0')
        {
            ++q;
        }
        const size_t significant = q;
        while (q < in_text.size() && IsDigit(in_text[q]))
        {
            ++q;
        }
        if (q > start)
        {
            // Clamped when more than 8 significant digits or a value above 19999 follows.
            // "1e20000" is clamped; "1e0000019999" is not. Stopping at 8 digits keeps stol in
            // range.
            out_clamped = q - significant > 8 || (q - significant > 0 && std::stol(in_text.substr(significant, q - significant)) > 19999);
            p = q;
        }
    }
    return p;
}

bool SameDouble(double in_left, double in_right)
{
    // Compares bits, so 0.0 and -0.0 differ; any two NaNs match.
    return std::memcmp(&in_left, &in_right, sizeof(double)) == 0 || (std::isnan(in_left) && std::isnan(in_right));
}

std::string ShowDouble(double in_value)
{
    char text[64];
    // 17 significant digits are enough to tell any two doubles apart in the messages.
    std::snprintf(text, sizeof(text), "%.17g", in_value);
    return text;
}

void CheckDoubleText(const std::string& in_input, int in_rounding)
{
    const std::string text = UpToNul(in_input);
    bool clamped = false;
    bool zeroMantissa = true;
    bool negativeExponent = false;
    const size_t end = ScanDouble(text, clamped, zeroMantissa, negativeExponent);
    // The sign is taken from the first non-whitespace character, for the clamped cases where
    // strtod is not used.
    const bool negative = text.find_first_not_of(" \t\n\v\f\r") != std::string::npos
                          && text[text.find_first_not_of(" \t\n\v\f\r")] == '-';
    double expected = 0.0;
    // strtod only sees the scanned prefix, so its own forms beyond the scan, such as hexadecimal,
    // are never read. An unread text expects 0.
    if (end != 0 && !clamped)
    {
        expected = std::strtod(text.substr(0, end).c_str(), nullptr);
    }
    else if (end != 0)
    {
        // A clamped exponent gives zero when the mantissa is zero or the exponent negative, and
        // infinity otherwise. With the sign applied, "-5e30000" expects -inf and "-5e-30000"
        // expects -0.0.
        expected = zeroMantissa || negativeExponent ? 0.0 : HUGE_VAL;
        expected = negative ? -expected : expected;
    }

    // The expected value came from strtod under round-to-nearest, so ParseDouble must give the
    // same bits in every mode. The mode is reset at once for the rest of the checks.
    std::fesetround(in_rounding);
    const char* parsedEnd = nullptr;
    const double parsed = NumberConverter::ParseDouble(text.c_str(), &parsedEnd);
    std::fesetround(FE_TONEAREST);
    const std::string context = Fuzz::Show(text);
    // The end pointer must match the syntax scan exactly.
    FUZZ_CHECK(static_cast<size_t>(parsedEnd - text.c_str()) == end,
               context + " ended at " + std::to_string(parsedEnd - text.c_str()) + ", expected " + std::to_string(end));
    FUZZ_CHECK(SameDouble(parsed, expected), context + " gave " + ShowDouble(parsed) + ", expected " + ShowDouble(expected));

    // The checked reading: the spellings of the special values, else a number using the whole text.
    for (bool strict : {false, true})
    {
        // The checked reader gets the whole input, embedded NULs included, with its length.
        try
        {
            const double value = NumberConverter::ConvertStringToDouble(Fuzz::ExactCopy(in_input).get(), in_input.size(), strict);
            // Infinity and NaN may come from special spellings that ParseDouble does not read, so
            // only ordinary values must equal its result.
            const bool special = std::isinf(value) || std::isnan(value);
            FUZZ_CHECK(special || SameDouble(value, parsed), context + " checked reading gave " + ShowDouble(value));
            // In strict mode, a number is accepted only when the scan covered the text up to its
            // first NUL.
            FUZZ_CHECK(!strict || special || (end != 0 && end == text.size()), context + " accepted as a whole number");
        }
        catch (const Orvik::Support::NumberConversionInvalidDataException& e)
        {
            // A refusal is allowed only in strict mode, and only when the scan read nothing or
            // stopped short.
            FUZZ_CHECK(strict && (end == 0 || end != text.size()), context + " refused: " + Fuzz::KeyOf(e));
        }
    }
}

// These overloads let Format pick the writer from the type F.
size_t WriteChars(double in_value, char* out_buffer)
{
    return NumberConverter::ConvertDoubleToChars(in_value, out_buffer);
}

size_t WriteChars(float in_value, char* out_buffer)
{
    return NumberConverter::ConvertFloatToChars(in_value, out_buffer);
}

/// The text a float or double is written as, into a heap buffer of exactly the documented size.
template <typename F>
std::string Format(F in_value, int in_rounding)
{
    // The buffer is exactly the documented size, so any write past it falls outside the
    // allocation.
    std::unique_ptr<char[]> buffer(new char[NumberConverter::FORMAT_DOUBLE_BUFFER_SIZE]);
    std::fesetround(in_rounding);
    const size_t length = WriteChars(in_value, buffer.get());
    std::fesetround(FE_TONEAREST);
    // The returned length must be at most 24 and must be followed directly by a NUL.
    FUZZ_CHECK(length <= 24 && std::strlen(buffer.get()) == length, ShowDouble(in_value) + " written with a bad length");
    return std::string(buffer.get(), length);
}

/// The significant digits of a text without its leading and trailing zeros, and the power of ten
/// of the first: 0.00120 gives 12 and -3.
std::pair<std::string, int> SignificantDigits(const std::string& in_text)
{
    // The exponent is added to the power of ten of the first significant digit. "123.4e5" gives
    // digits 1234 and power 2 plus 5, which is 7.
    const size_t exponentAt = in_text.find('e');
    const std::string mantissa = in_text.substr(0, exponentAt);
    const int exponent = exponentAt == std::string::npos ? 0 : std::stoi(in_text.substr(exponentAt + 1));
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string digits;
    int first = 0;
    for (size_t i = 0; i < mantissa.size(); ++i)
    {
        if (IsDigit(mantissa[i]) && (mantissa[i] != '0' || !digits.empty()))
        {
            first = digits.empty() ? static_cast<int>(point) - static_cast<int>(i) - (i < point ? 1 : 0) : first;
            digits += mantissa[i];
        }
    }
    // For an all-zero text, find_last_not_of gives npos, so the erase starts at 0 and the result
    // becomes "0".
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits.empty() ? "0" : digits, exponent + first};
}

/// in_value of type F is written with the fewest digits that read back, the same in every rounding
/// mode, in fixed notation from in_smallestFixed to below in_fixedLimit while at most
/// in_longestFixed characters long, its sign aside, else as a mantissa and a three-digit exponent.
template <typename F>
void CheckFormat(F in_value, int in_rounding, double in_smallestFixed, double in_fixedLimit, size_t in_longestFixed)
{
    // The text under round-to-nearest is the reference that every other mode must reproduce.
    const std::string text = Format(in_value, FE_TONEAREST);
    const std::string context = ShowDouble(in_value) + " as " + text;
    FUZZ_CHECK(Format(in_value, in_rounding) == text, context + ": the rounding mode changed the text");
    if (std::isnan(in_value) || std::isinf(in_value))
    {
        const char* spelling = std::isnan(in_value) ? "NaN" : in_value > 0 ? "INFINITY" : "-INFINITY";
        FUZZ_CHECK(text == spelling, context);
        return;
    }
    FUZZ_CHECK(text.find_first_not_of("-0123456789.e+") == std::string::npos, context + ": unexpected character");
    F back = 0;
    // The text must parse completely as type F and give back the same bits.
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), back);
    FUZZ_CHECK(read.ec == std::errc() && read.ptr == text.data() + text.size() && std::memcmp(&back, &in_value, sizeof(F)) == 0,
               context + ": does not read back");

    char shortest[64];
    // to_chars in scientific form without a precision writes the shortest digits that read back,
    // which serves as the reference.
    const char* end = std::to_chars(shortest, shortest + sizeof(shortest), in_value, std::chars_format::scientific).ptr;
    FUZZ_CHECK(SignificantDigits(text) == SignificantDigits(std::string(shortest, static_cast<size_t>(end - shortest))), context + ": not the shortest digits");

    const size_t exponent = text.find('e');
    const size_t sign = text[0] == '-' ? 1 : 0;
    const double magnitude = std::fabs(static_cast<double>(in_value));
    // Zero always counts as in range, so it must be written in fixed notation.
    const bool inRange = magnitude == 0 || (magnitude >= in_smallestFixed && magnitude < in_fixedLimit);
    if (exponent == std::string::npos)
    {
        // A fixed text must be in range and short enough, and must not end a fraction with a zero.
        FUZZ_CHECK(inRange && text.size() - sign <= in_longestFixed, context + ": fixed notation out of its range");
        FUZZ_CHECK(text.find('.') == std::string::npos || text.back() != '0', context + ": trailing zero");
        return;
    }
    // The exponent part must be 'e', a sign and three digits, for example "e+020".
    FUZZ_CHECK(text.size() - exponent == 5, context + ": not a three-digit exponent");
    FUZZ_CHECK(text.size() > sign + 1 && IsDigit(text[sign]) && (exponent == sign + 1 || text[sign + 1] == '.'),
               context + ": not one digit before the point");
    if (inRange)
    {
        // Only a fixed text longer than the limit gives way.
        const std::pair<std::string, int> digits = SignificantDigits(text);
        // These are the decimals and integer digits a fixed form would need. For
        // 1.2345678901234567e-6 that is 1 + 1 + 22 = 24, which is more than 23, so exponent
        // notation is allowed. At e-5 it would be 23, which must be fixed.
        const int decimals = std::max(0, static_cast<int>(digits.first.size()) - 1 - digits.second);
        const int integerDigits = std::max(1, digits.second + 1);
        FUZZ_CHECK(static_cast<size_t>(integerDigits + (decimals > 0 ? 1 + decimals : 0)) > in_longestFixed,
                   context + ": exponent notation within the fixed range");
    }
}

template <typename T>
void CheckIntegerWriters(T in_value, const std::string& in_written, const orvik_wstring& in_wide)
{
    // int8_t and uint8_t are promoted to int here, so they are printed as numbers.
    const std::string expected = std::to_string(in_value);
    FUZZ_CHECK(in_written == expected, "wrote " + in_written + " for " + expected);
    // A null wide string skips the wide comparison; the 8-bit calls pass a default-constructed
    // one.
    FUZZ_CHECK(in_wide.IsNull() || in_wide.GetAsUTF8() == expected, "wrote wide " + in_wide.GetAsUTF8() + " for " + expected);
    // The digit count leaves out the sign, so -120 counts 3.
    const size_t magnitudeDigits = expected.size() - (expected[0] == '-');
    FUZZ_CHECK(NumberConverter::GetNumberOfDigits(in_value) == static_cast<int>(magnitudeDigits), expected + ": digit count");
}

/// The right-aligned writers into a buffer of exactly in_size bytes: the text and its NUL at the
/// end, or a refusal that leaves the buffer as it was.
template <typename T>
void CheckCharsWriter(T in_value, uint16_t in_size, char* (*in_write)(T, uint16_t, char*))
{
    const std::string expected = std::to_string(in_value);
    std::unique_ptr<char[]> buffer(new char[in_size]);
    // The '#' fill shows whether a refused write touched the buffer.
    std::memset(buffer.get(), '#', in_size);
    const std::string context = expected + " into " + std::to_string(in_size) + " bytes";
    try
    {
        // The text must end at the buffer's last byte with its NUL. For example, 42 in 5 bytes
        // starts at offset 2.
        const char* start = in_write(in_value, in_size, buffer.get());
        FUZZ_CHECK(expected.size() + 1 <= in_size, context + " was accepted");
        FUZZ_CHECK(start == buffer.get() + in_size - expected.size() - 1 && std::string(start) == expected, context);
    }
    catch (const Orvik::Support::NumberConversionInvalidDataException& e)
    {
        // A refusal is allowed only when the text and its NUL do not fit, and the key must be
        // NumToStrConvFailed.
        FUZZ_CHECK(expected.size() + 1 > in_size && Fuzz::KeyOf(e) == "NumToStrConvFailed", context + ": " + Fuzz::KeyOf(e));
        FUZZ_CHECK(std::string(buffer.get(), in_size) == std::string(in_size, '#'), context + " refused, but wrote");
    }
}

void CheckIntegers(FuzzedDataProvider& io_data)
{
    // One fuzzed value is narrowed by casts, so every width is tested on the same low bits.
    const int64_t value = io_data.ConsumeIntegral<int64_t>();
    // Sizes from 0 to 24 cover buffers both too small and large enough for every written width.
    const uint16_t size = io_data.ConsumeIntegralInRange<uint16_t>(0, 24);
    const auto u64 = static_cast<uint64_t>(value);
    const auto i32 = static_cast<int32_t>(value);
    const auto u32 = static_cast<uint32_t>(value);
    const auto i16 = static_cast<int16_t>(value);
    const auto u16 = static_cast<uint16_t>(value);
    CheckIntegerWriters(static_cast<int8_t>(value), NumberConverter::ConvertInt8ToString(static_cast<int8_t>(value)), orvik_wstring());
    CheckIntegerWriters(static_cast<uint8_t>(value), NumberConverter::ConvertUInt8ToString(static_cast<uint8_t>(value)), orvik_wstring());
    CheckIntegerWriters(i16, NumberConverter::ConvertInt16ToString(i16), NumberConverter::ConvertInt16ToWString(i16));
    CheckIntegerWriters(u16, NumberConverter::ConvertUInt16ToString(u16), NumberConverter::ConvertUInt16ToWString(u16));
    CheckIntegerWriters(i32, NumberConverter::ConvertInt32ToString(i32), NumberConverter::ConvertInt32ToWString(i32));
    CheckIntegerWriters(u32, NumberConverter::ConvertUInt32ToString(u32), NumberConverter::ConvertUInt32ToWString(u32));
    CheckIntegerWriters(value, NumberConverter::ConvertInt64ToString(value), NumberConverter::ConvertInt64ToWString(value));
    CheckIntegerWriters(u64, NumberConverter::ConvertUInt64ToString(u64), NumberConverter::ConvertUInt64ToWString(u64));
    // The template argument is given explicitly so that T matches the writer's function pointer
    // type.
    CheckCharsWriter<int16_t>(i16, size, &NumberConverter::ConvertInt16ToChars);
    CheckCharsWriter<uint16_t>(u16, size, &NumberConverter::ConvertUInt16ToChars);
    CheckCharsWriter<int32_t>(i32, size, &NumberConverter::ConvertInt32ToChars);
    CheckCharsWriter<uint32_t>(u32, size, &NumberConverter::ConvertUInt32ToChars);
    // What is written reads back.
    FUZZ_CHECK(NumberConverter::ConvertWStringToInt64(NumberConverter::ConvertInt64ToWString(value), true) == value,
               std::to_string(value) + " does not read back");
    FUZZ_CHECK(NumberConverter::ConvertWStringToUInt64(NumberConverter::ConvertUInt64ToWString(u64), true) == u64,
               std::to_string(u64) + " does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    // An empty input has no selector byte, so it is skipped.
    if (in_size == 0)
    {
        return 0;
    }
    // The first byte chooses the family and the rounding mode; the rest is its input.
    const int rounding = ROUNDING_MODES[(in_data[0] >> 2) & 3];
    // The rest of the input is used both as raw text and as a data provider; each family uses only
    // one of them.
    const std::string text(reinterpret_cast<const char*>(in_data) + 1, in_size - 1);
    FuzzedDataProvider data(in_data + 1, in_size - 1);
    switch (in_data[0] & 3)
    {
    case 0: CheckIntegerTexts(text); break;
    case 1: CheckDoubleText(text, rounding); break;
    case 2:
    {
        // The double gets all 64 bits. The float gets the first four bytes of the same storage.
        const uint64_t bits = data.ConsumeIntegral<uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        float narrowed;
        std::memcpy(&narrowed, &bits, sizeof(narrowed));
        // The double is fixed from 5e-16 up to 1e15 within 23 characters. The float is fixed from
        // 5e-8 up to 2^31 within 15 characters.
        CheckFormat(value, rounding, 5e-16, 1e15, 23);
        CheckFormat(narrowed, rounding, 5e-8, 2147483648.0, 15);
        // The string writers must give the same text as the char writers under the default mode.
        FUZZ_CHECK(NumberConverter::ConvertDoubleToString(value) == Format(value, FE_TONEAREST), "the string form differs");
        FUZZ_CHECK(NumberConverter::ConvertFloatToString(narrowed) == Format(narrowed, FE_TONEAREST), "the float's string form differs");
        break;
    }
    default: CheckIntegers(data); break;
    }
    return 0;
}
