// The argument choices the calls share: texts, outputs, C and SQL types, lengths and numbers.

#include "Sequence/SequenceCalls.h"

#include <cstdio>

namespace Pelta {
namespace Test {

namespace {

// C types the calls may pass. SQL_C_CHAR, SQL_C_SLONG and SQL_C_WCHAR appear twice, so Pick
// returns them twice as often as the others. The last entry is a value with no constant name,
// shown by its number.
constexpr Named C_TYPES[] = {
    {SQL_C_CHAR, "SQL_C_CHAR"},
    {SQL_C_WCHAR, "SQL_C_WCHAR"},
    {SQL_C_SLONG, "SQL_C_SLONG"},
    {SQL_C_ULONG, "SQL_C_ULONG"},
    {SQL_C_SSHORT, "SQL_C_SSHORT"},
    {SQL_C_STINYINT, "SQL_C_STINYINT"},
    {SQL_C_UTINYINT, "SQL_C_UTINYINT"},
    {SQL_C_SBIGINT, "SQL_C_SBIGINT"},
    {SQL_C_UBIGINT, "SQL_C_UBIGINT"},
    {SQL_C_DOUBLE, "SQL_C_DOUBLE"},
    {SQL_C_FLOAT, "SQL_C_FLOAT"},
    {SQL_C_BIT, "SQL_C_BIT"},
    {SQL_C_BINARY, "SQL_C_BINARY"},
    {SQL_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP"},
    {SQL_C_TYPE_DATE, "SQL_C_TYPE_DATE"},
    {SQL_C_TYPE_TIME, "SQL_C_TYPE_TIME"},
    {SQL_C_TIMESTAMP, "SQL_C_TIMESTAMP"},
    {SQL_C_NUMERIC, "SQL_C_NUMERIC"},
    {SQL_C_GUID, "SQL_C_GUID"},
    {SQL_C_INTERVAL_DAY_TO_SECOND, "SQL_C_INTERVAL_DAY_TO_SECOND"},
    {SQL_C_DEFAULT, "SQL_C_DEFAULT"},
    {SQL_C_CHAR, "SQL_C_CHAR"},
    {SQL_C_SLONG, "SQL_C_SLONG"},
    {SQL_C_WCHAR, "SQL_C_WCHAR"},
    {1234, "1234"},
};

constexpr Named SQL_TYPES[] = {
    {SQL_WVARCHAR, "SQL_WVARCHAR"},   {SQL_VARCHAR, "SQL_VARCHAR"},     {SQL_CHAR, "SQL_CHAR"},
    {SQL_WLONGVARCHAR, "SQL_WLONGVARCHAR"}, {SQL_INTEGER, "SQL_INTEGER"}, {SQL_SMALLINT, "SQL_SMALLINT"},
    {SQL_BIGINT, "SQL_BIGINT"},       {SQL_TINYINT, "SQL_TINYINT"},     {SQL_BIT, "SQL_BIT"},
    {SQL_DOUBLE, "SQL_DOUBLE"},       {SQL_REAL, "SQL_REAL"},           {SQL_FLOAT, "SQL_FLOAT"},
    {SQL_DECIMAL, "SQL_DECIMAL"},     {SQL_NUMERIC, "SQL_NUMERIC"},     {SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP"},
    {SQL_TIMESTAMP, "SQL_TIMESTAMP"}, {SQL_TYPE_DATE, "SQL_TYPE_DATE"}, {SQL_VARBINARY, "SQL_VARBINARY"},
    {SQL_GUID, "SQL_GUID"},           {SQL_INTERVAL_SECOND, "SQL_INTERVAL_SECOND"}, {999, "999"},
};

// Byte size of a fixed-length C type's value. FixedSizeOf reads it.
struct FixedSize
{
    SQLSMALLINT cType;
    size_t size;
};

// C types left out of this table, such as SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY and SQL_C_DEFAULT,
// get size 0 from FixedSizeOf.
constexpr FixedSize FIXED_SIZES[] = {
    {SQL_C_SLONG, 4},     {SQL_C_ULONG, 4},          {SQL_C_LONG, 4},        {SQL_C_SSHORT, 2},
    {SQL_C_USHORT, 2},    {SQL_C_SHORT, 2},          {SQL_C_STINYINT, 1},    {SQL_C_UTINYINT, 1},
    {SQL_C_TINYINT, 1},   {SQL_C_SBIGINT, 8},        {SQL_C_UBIGINT, 8},     {SQL_C_DOUBLE, 8},
    {SQL_C_FLOAT, 4},     {SQL_C_BIT, 1},            {SQL_C_TYPE_TIMESTAMP, 16}, {SQL_C_TIMESTAMP, 16},
    {SQL_C_TYPE_DATE, 6}, {SQL_C_TYPE_TIME, 6},      {SQL_C_NUMERIC, 19},    {SQL_C_GUID, 16},
    {SQL_C_INTERVAL_DAY_TO_SECOND, 28},
};

// Zero-extends each byte to one UTF-16 unit, so a byte 0xE9 becomes U+00E9. Multi-byte UTF-8
// sequences are not combined: each of their bytes becomes a unit of its own.
std::u16string Widen(const std::string& in_text)
{
    std::u16string wide;
    for (char c : in_text)
    {
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

} // namespace

TextArg MakeText(SequenceCall& io_call, const std::string& in_text, bool in_isWide)
{
    TextArg arg;
    arg.text = in_text;
    // Choices 0–9 and 15 pass terminated text. Choices 10–14 pass the text without a terminator,
    // with an explicit length.
    const uint32_t choice = io_call.in.Below(16);
    const std::u16string wide = Widen(in_text);
    // The unit scales bytes only. The length stays a count of characters, so "abc" wide copies 6
    // bytes but has length 3.
    const size_t unit = in_isWide ? 2 : 1;
    const void* bytes = in_isWide ? static_cast<const void*>(wide.c_str()) : static_cast<const void*>(in_text.c_str());
    const std::string quoted = std::string(in_isWide ? "L\"" : "\"") + in_text + "\"";
    if (choice < 10 || choice == 15)
    {
        // The copy includes the terminator, so "abc" narrow copies 4 bytes.
        arg.data = io_call.pool.arena.Copy(bytes, (in_text.size() + 1) * unit, "text");
        arg.shown = quoted;
        if (choice == 15)
        {
            // The bytes stay terminated, but the call gets an invalid length, so the argument is
            // marked invalid.
            arg.length = -3;
            arg.isValid = false;
            arg.shown += ", -3";
        }
        return arg;
    }
    arg.data = io_call.pool.arena.Copy(bytes, in_text.size() * unit, "text");
    arg.length = static_cast<SQLINTEGER>(in_text.size());
    if (choice == 13)
    {
        // Integer halving, so "abcde" gets length 2. The kept text is cut to "ab" to match, while
        // the buffer still holds all five characters.
        arg.length /= 2;
        arg.text.resize(static_cast<size_t>(arg.length));
    }
    else if (choice == 14)
    {
        // Length 0 passes an empty text, though the buffer still holds the characters.
        arg.length = 0;
        arg.text.clear();
    }
    arg.shown = quoted + ", " + std::to_string(arg.length);
    return arg;
}

void* Output(SequenceCall& io_call, size_t in_size, const char* in_label, uint32_t in_nullOneIn)
{
    // An in_nullOneIn of 0 never gives null. Any other value n gives null about once in n calls,
    // in place of a buffer.
    if (in_nullOneIn != 0 && io_call.in.OneIn(in_nullOneIn))
    {
        return nullptr;
    }
    return io_call.Buffer(in_size, in_label);
}

size_t FixedSizeOf(SQLSMALLINT in_cType)
{
    for (const FixedSize& entry : FIXED_SIZES)
    {
        if (entry.cType == in_cType)
        {
            return entry.size;
        }
    }
    // 0 means the type has no fixed size here.
    return 0;
}

const Named& PickCType(SequenceCall& io_call)
{
    return io_call.Pick(C_TYPES);
}

const Named& PickSqlType(SequenceCall& io_call)
{
    return io_call.Pick(SQL_TYPES);
}

SQLLEN PickBufferLength(SequenceCall& io_call)
{
    // 64 appears twice, so it is picked twice as often. The list also holds 0 and -1.
    static const SQLLEN LENGTHS[] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 17, 33, 64, 64, -1};
    return LENGTHS[io_call.in.Below(std::size(LENGTHS))];
}

SQLUSMALLINT PickNumber(SequenceCall& io_call)
{
    // The repeats weight 1 three times, and 2 and 3 twice each. The list also holds 0 and 65535.
    static const SQLUSMALLINT NUMBERS[] = {1, 1, 1, 2, 2, 3, 3, 4, 0, 9, 65535};
    return NUMBERS[io_call.in.Below(std::size(NUMBERS))];
}

std::string Show(const void* in_pointer, const char* in_what)
{
    // For example, in_what "value" shows as "&value".
    return in_pointer == nullptr ? std::string("null") : std::string("&") + in_what;
}

std::string Hex(int64_t in_value)
{
    char text[24];
    // Negative values print as two's complement: -1 shows as 0xffffffffffffffff. That is 18
    // characters plus the terminator, which fits the 24-byte buffer.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(in_value));
    return text;
}

} // namespace Test
} // namespace Pelta
