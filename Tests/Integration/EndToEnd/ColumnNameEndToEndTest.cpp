// Column names longer than a 16-bit length can tell, read through the Driver Manager by every
// call that gives a name, wide and narrow: no length wraps, none is more than the largest buffer
// takes, and a client that sizes its buffer from the length it was told gets the name, cut.

#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/OdbcConnection.h"
#include "Integration/Support/OdbcError.h"

#include <gtest/gtest.h>

#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::OdbcConnection;
using Pelta::Test::OdbcStatement;
using Pelta::Test::ReadDiagnostics;

namespace {

using Application = OdbcConnection::Application;

constexpr int64_t LARGEST_SMALLINT = std::numeric_limits<SQLSMALLINT>::max();
// A buffer that a 32-bit length offers and that takes every name of the tests whole.
constexpr int64_t LARGE_BUFFER = 1 << 20;
constexpr char GUARD = '#';

/// One character in UTF-8 (unit 1) or UTF-16LE (unit 2).
std::string EncodeCharacter(char32_t in_character, int in_unit)
{
    std::string bytes;
    if (in_unit == 2)
    {
        const auto unit = [&bytes](uint32_t in_value) {
            bytes += static_cast<char>(in_value & 0xFF);
            bytes += static_cast<char>(in_value >> 8);
        };
        if (in_character >= 0x10000)
        {
            unit(0xD800 + ((in_character - 0x10000) >> 10));
            unit(0xDC00 + ((in_character - 0x10000) & 0x3FF));
        }
        else
        {
            unit(in_character);
        }
        return bytes;
    }
    if (in_character < 0x80)
    {
        bytes += static_cast<char>(in_character);
    }
    else if (in_character < 0x800)
    {
        bytes += static_cast<char>(0xC0 | in_character >> 6);
        bytes += static_cast<char>(0x80 | (in_character & 0x3F));
    }
    else if (in_character < 0x10000)
    {
        bytes += static_cast<char>(0xE0 | in_character >> 12);
        bytes += static_cast<char>(0x80 | (in_character >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (in_character & 0x3F));
    }
    else
    {
        bytes += static_cast<char>(0xF0 | in_character >> 18);
        bytes += static_cast<char>(0x80 | (in_character >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (in_character >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (in_character & 0x3F));
    }
    return bytes;
}

/// The longest start of in_text, of whole characters, whose encoding takes at most in_bytes.
std::u32string Part(const std::u32string& in_text, int in_unit, int64_t in_bytes)
{
    int64_t used = 0;
    size_t characters = 0;
    while (characters < in_text.size())
    {
        used += static_cast<int64_t>(EncodeCharacter(in_text[characters], in_unit).size());
        if (used > in_bytes)
        {
            break;
        }
        ++characters;
    }
    return in_text.substr(0, characters);
}

std::string Encode(const std::u32string& in_text, int in_unit)
{
    std::string bytes;
    for (const char32_t character : in_text)
    {
        bytes += EncodeCharacter(character, in_unit);
    }
    return bytes;
}

/// What one call gave: its result, the length it told and the bytes before the terminator.
struct Given
{
    SQLRETURN result;
    int64_t told;
    std::string text;
};

/// A call that gives the name of column 1 of the statement's result into a buffer of a length
/// in its own units, telling the length of the name in those units.
using NameCall = std::function<SQLRETURN(SQLHSTMT in_statement, void* out_buffer, int64_t in_bufferLength,
                                         int64_t& out_told)>;

struct CallCase
{
    const char* name;
    Application application;
    /// 1 for narrow (UTF-8) text, 2 for wide (UTF-16).
    int unit;
    /// Whether the buffer length and the told length count bytes rather than code units.
    bool inBytes;
    /// The largest buffer the call's length type offers, in its units.
    int64_t largest;
    /// The bytes of UTF-16 that the wide call behind a narrow one takes at most, its terminator
    /// included; 0 for a call that is wide itself.
    int64_t wideBytes;
    NameCall call;
};

SQLHDESC RowDescriptor(SQLHSTMT in_statement)
{
    SQLHDESC descriptor = SQL_NULL_HDESC;
    SQLGetStmtAttr(in_statement, SQL_ATTR_IMP_ROW_DESC, &descriptor, 0, nullptr);
    return descriptor;
}

NameCall DescribeCol(bool in_wide)
{
    return [in_wide](SQLHSTMT in_statement, void* out_buffer, int64_t in_bufferLength, int64_t& out_told) {
        SQLSMALLINT told = -7;
        const auto length = static_cast<SQLSMALLINT>(in_bufferLength);
        const SQLRETURN result =
            in_wide ? SQLDescribeColW(in_statement, 1, static_cast<SQLWCHAR*>(out_buffer), length, &told, nullptr,
                                      nullptr, nullptr, nullptr)
                    : SQLDescribeCol(in_statement, 1, static_cast<SQLCHAR*>(out_buffer), length, &told, nullptr,
                                     nullptr, nullptr, nullptr);
        out_told = told;
        return result;
    };
}

NameCall ColAttribute(bool in_wide, SQLUSMALLINT in_field)
{
    return [in_wide, in_field](SQLHSTMT in_statement, void* out_buffer, int64_t in_bufferLength, int64_t& out_told) {
        SQLSMALLINT told = -7;
        const auto length = static_cast<SQLSMALLINT>(in_bufferLength);
        const SQLRETURN result = in_wide
                                     ? SQLColAttributeW(in_statement, 1, in_field, out_buffer, length, &told, nullptr)
                                     : SQLColAttribute(in_statement, 1, in_field, out_buffer, length, &told, nullptr);
        out_told = told;
        return result;
    };
}

NameCall GetDescRec(bool in_wide)
{
    return [in_wide](SQLHSTMT in_statement, void* out_buffer, int64_t in_bufferLength, int64_t& out_told) {
        SQLSMALLINT told = -7;
        SQLSMALLINT type = 0;
        SQLSMALLINT subType = 0;
        SQLLEN length = 0;
        SQLSMALLINT precision = 0;
        SQLSMALLINT scale = 0;
        SQLSMALLINT nullable = 0;
        const auto bufferLength = static_cast<SQLSMALLINT>(in_bufferLength);
        const SQLHDESC descriptor = RowDescriptor(in_statement);
        const SQLRETURN result =
            in_wide ? SQLGetDescRecW(descriptor, 1, static_cast<SQLWCHAR*>(out_buffer), bufferLength, &told, &type,
                                     &subType, &length, &precision, &scale, &nullable)
                    : SQLGetDescRec(descriptor, 1, static_cast<SQLCHAR*>(out_buffer), bufferLength, &told, &type,
                                    &subType, &length, &precision, &scale, &nullable);
        out_told = told;
        return result;
    };
}

NameCall GetDescField(bool in_wide)
{
    return [in_wide](SQLHSTMT in_statement, void* out_buffer, int64_t in_bufferLength, int64_t& out_told) {
        SQLINTEGER told = -7;
        const auto length = static_cast<SQLINTEGER>(in_bufferLength);
        const SQLHDESC descriptor = RowDescriptor(in_statement);
        const SQLRETURN result = in_wide ? SQLGetDescFieldW(descriptor, 1, SQL_DESC_NAME, out_buffer, length, &told)
                                         : SQLGetDescField(descriptor, 1, SQL_DESC_NAME, out_buffer, length, &told);
        out_told = told;
        return result;
    };
}

// A narrow call converts what its wide call wrote into a buffer of a 16-bit length: in code
// units for the character family, in bytes for SQLColAttribute.
const CallCase CALLS[] = {
    {"SQLDescribeColW", Application::UNICODE_APPLICATION, 2, false, LARGEST_SMALLINT, 0, DescribeCol(true)},
    {"SQLDescribeCol", Application::ANSI_APPLICATION, 1, false, LARGEST_SMALLINT, 2 * LARGEST_SMALLINT,
     DescribeCol(false)},
    {"SQLColAttributeW(SQL_DESC_NAME)", Application::UNICODE_APPLICATION, 2, true, LARGEST_SMALLINT, 0,
     ColAttribute(true, SQL_DESC_NAME)},
    {"SQLColAttributeW(SQL_DESC_LABEL)", Application::UNICODE_APPLICATION, 2, true, LARGEST_SMALLINT, 0,
     ColAttribute(true, SQL_DESC_LABEL)},
    {"SQLColAttributeW(SQL_DESC_BASE_COLUMN_NAME)", Application::UNICODE_APPLICATION, 2, true, LARGEST_SMALLINT, 0,
     ColAttribute(true, SQL_DESC_BASE_COLUMN_NAME)},
    {"SQLColAttribute(SQL_DESC_NAME)", Application::ANSI_APPLICATION, 1, true, LARGEST_SMALLINT, LARGEST_SMALLINT,
     ColAttribute(false, SQL_DESC_NAME)},
    {"SQLColAttribute(SQL_DESC_LABEL)", Application::ANSI_APPLICATION, 1, true, LARGEST_SMALLINT, LARGEST_SMALLINT,
     ColAttribute(false, SQL_DESC_LABEL)},
    {"SQLColAttribute(SQL_DESC_BASE_COLUMN_NAME)", Application::ANSI_APPLICATION, 1, true, LARGEST_SMALLINT,
     LARGEST_SMALLINT, ColAttribute(false, SQL_DESC_BASE_COLUMN_NAME)},
    {"SQLGetDescRecW", Application::UNICODE_APPLICATION, 2, false, LARGEST_SMALLINT, 0, GetDescRec(true)},
    {"SQLGetDescRec", Application::ANSI_APPLICATION, 1, false, LARGEST_SMALLINT, 2 * LARGEST_SMALLINT,
     GetDescRec(false)},
    // A 32-bit length tells every name of the tests whole.
    {"SQLGetDescFieldW(SQL_DESC_NAME)", Application::UNICODE_APPLICATION, 2, true, LARGE_BUFFER, 0, GetDescField(true)},
    {"SQLGetDescField(SQL_DESC_NAME)", Application::ANSI_APPLICATION, 1, true, LARGE_BUFFER, LARGE_BUFFER,
     GetDescField(false)},
};

std::u32string Repeat(const std::u32string& in_piece, size_t in_count)
{
    std::u32string text;
    for (size_t i = 0; i < in_count; ++i)
    {
        text += in_piece;
    }
    return text;
}

struct NameCase
{
    const char* label;
    /// The text of the literal, whose column is named by the literal with its quotes.
    std::u32string literal;
};

const NameCase NAMES[] = {
    {"32,766 characters, the longest a 16-bit length holds with a terminator", Repeat(U"a", 32764)},
    {"32,767 characters", Repeat(U"a", 32765)},
    {"48,000 characters", Repeat(U"a", 47998)},
    {"more UTF-16 and UTF-8 bytes than 32,767", Repeat(U"\u00e9", 17000)},
    {"more UTF-8 bytes than 32,767", Repeat(U"\u20ac", 12000)},
    // The quote and 16,382 pairs take 32,765 code units: the largest buffer has no room for the
    // next pair, nor the largest narrow one for its four bytes.
    {"surrogate pairs across every edge", Repeat(U"\U0001F600", 20000)},
    {"mixed", Repeat(U"a\u00e9\u20ac\U0001F600", 6000)},
};

class ColumnNameEndToEndTest : public ::testing::Test
{
protected:
    OdbcStatement& Select(Application in_application, const std::u32string& in_literal)
    {
        OdbcConnection& connection =
            in_application == Application::ANSI_APPLICATION ? m_ansiConnection : m_unicodeConnection;
        m_statements.push_back(connection.NewStatement());
        OdbcStatement& statement = m_statements.back();
        const std::u32string text = U"select '" + in_literal + U"'";
        if (in_application == Application::ANSI_APPLICATION)
        {
            statement.Execute(Encode(text, 1));
            return statement;
        }
        // The Driver Manager converts a Unicode application's narrow text in its own encoding.
        std::string wide = Encode(text, 2);
        statement.Check(SQLExecDirectW(statement.Handle(), reinterpret_cast<SQLWCHAR*>(&wide[0]),
                                       static_cast<SQLINTEGER>(wide.size() / 2)),
                        "SQLExecDirectW");
        return statement;
    }

    /// The call with a buffer of in_bufferLength in its units, guarded beyond its end.
    static Given Call(const CallCase& in_call, SQLHSTMT in_statement, int64_t in_bufferLength, std::string& out_fault)
    {
        const int64_t bytes = in_bufferLength * (in_call.inBytes ? 1 : in_call.unit);
        std::vector<char> buffer(static_cast<size_t>(bytes) + 16, GUARD);
        Given given{};
        given.result = in_call.call(in_statement, buffer.data(), in_bufferLength, given.told);
        int64_t end = 0;
        while (end + in_call.unit <= bytes && std::string(&buffer[end], in_call.unit) != std::string(in_call.unit, '\0'))
        {
            end += in_call.unit;
        }
        if (end + in_call.unit > bytes)
        {
            out_fault += " no terminator in a buffer of " + std::to_string(in_bufferLength) + ";";
        }
        given.text.assign(buffer.data(), static_cast<size_t>(std::min(end, bytes)));
        if (!std::all_of(buffer.begin() + bytes, buffer.end(), [](char in_byte) { return in_byte == GUARD; }))
        {
            out_fault += " written past a buffer of " + std::to_string(in_bufferLength) + ";";
        }
        return given;
    }

    std::vector<OdbcStatement> m_statements;

private:
    OdbcConnection m_ansiConnection{EndToEndEnvironment::DataSourceConnectionString()};
    OdbcConnection m_unicodeConnection{EndToEndEnvironment::DataSourceConnectionString(),
                                       Application::UNICODE_APPLICATION};
};

/// The told length in bytes.
int64_t ToldBytes(const CallCase& in_call, int64_t in_told)
{
    return in_call.inBytes ? in_told : in_told * in_call.unit;
}

TEST_F(ColumnNameEndToEndTest, ALongNameIsToldAtTheLengthOfThePartTheLargestBufferTakes)
{
    for (const NameCase& nameCase : NAMES)
    {
        const std::u32string name = U"'" + nameCase.literal + U"'";
        for (const CallCase& call : CALLS)
        {
            SCOPED_TRACE(std::string(call.name) + ", " + nameCase.label);
            const SQLHSTMT statement = Select(call.application, nameCase.literal).Handle();
            // The largest buffer holds whole code units, one of them the terminator.
            const int64_t largestBytes = call.largest * (call.inBytes ? 1 : call.unit);
            const int64_t room = largestBytes - largestBytes % call.unit - call.unit;
            const std::u32string behind = call.wideBytes == 0 ? name : Part(name, 2, call.wideBytes - 2);
            const std::u32string part = Part(behind, call.unit, room);
            const std::string expected = Encode(part, call.unit);
            std::string fault;
            const Given largest = Call(call, statement, call.largest, fault);
            EXPECT_EQ("", fault);
            EXPECT_EQ(static_cast<int64_t>(expected.size()), ToldBytes(call, largest.told));
            EXPECT_TRUE(largest.text == expected) << largest.text.size() << " bytes given, " << expected.size()
                                                  << " expected";
            const bool isCut = part.size() < name.size();
            EXPECT_EQ(isCut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, largest.result);
            if (isCut)
            {
                // The descriptor functions post on the descriptor.
                const bool onDescriptor = std::string(call.name).rfind("SQLGetDesc", 0) == 0;
                const auto records = onDescriptor ? ReadDiagnostics(SQL_HANDLE_DESC, RowDescriptor(statement))
                                                  : ReadDiagnostics(SQL_HANDLE_STMT, statement);
                EXPECT_TRUE(!records.empty() && records[0].state == "01004");
            }

            // As pyodbc does: a buffer of 300 first, then one a terminator longer than told
            // while the length told does not fit.
            int64_t bufferLength = 300;
            Given given = Call(call, statement, bufferLength, fault);
            for (int calls = 1; given.told + (call.inBytes ? call.unit : 1) > bufferLength && calls < 4; ++calls)
            {
                bufferLength = given.told + (call.inBytes ? call.unit : 1);
                if (given.told < 0 || bufferLength > call.largest)
                {
                    fault += " told " + std::to_string(given.told) + ", which no buffer takes;";
                    break;
                }
                given = Call(call, statement, bufferLength, fault);
            }
            EXPECT_EQ("", fault);
            EXPECT_EQ(static_cast<int64_t>(given.text.size()), ToldBytes(call, given.told));
            EXPECT_TRUE(given.text == expected) << given.text.size() << " bytes given, " << expected.size()
                                                << " expected";
        }
        m_statements.clear();
    }
}

} // namespace
