// Every column type of the sample tables, fetched through the Driver Manager: bound in row
// arrays in its natural C type, and read with SQLGetData in pieces.

#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/OdbcConnection.h"
#include "Integration/Support/OdbcError.h"
#include "Unit/Support/RoundTripValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::OdbcConnection;
using Pelta::Test::OdbcStatement;
using Pelta::Test::TextRow;

namespace {

using Values = std::vector<std::optional<std::string>>;

// Walks the units once and appends one to four UTF-8 bytes per code point; a high surrogate and
// the unit after it become one code point, so a pair counts as two units in and four bytes out.
std::string Utf16ToUtf8(const char16_t* in_text, size_t in_units)
{
    std::string text;
    for (size_t i = 0; i < in_units; ++i)
    {
        // Widened to 32 bits, because a code point built from a surrogate pair reaches past
        // 0xFFFF.
        uint32_t code = in_text[i];
        // A high surrogate is joined only if another unit follows; as the last unit it falls
        // through and is written as three bytes. Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < in_units)
        {
            // The pre-increment consumes the low half, so the loop does not visit it again.
            code = 0x10000 + ((code - 0xD800) << 10) + (in_text[++i] - 0xDC00);
        }
        if (code < 0x80)
        {
            text += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            // Two bytes for 0x80 to 0x7FF: 0xE9, for instance, gives 0xC0 | 3 = 0xC3, then 0x80 |
            // 0x29 = 0xA9.
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            // Three bytes up to 0xFFFF, which also takes any surrogate that was not joined to a
            // partner.
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            // Four bytes for code points past 0xFFFF: 0x1F600 gives 0xF0, 0x9F, 0x98, 0x80.
            text += static_cast<char>(0xF0 | code >> 18);
            text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// std::to_chars with no format or precision writes the shortest text that reads back as the same
// value, such as "1e+308" or "3.4028235e+38", which the expected texts rely on; 64 chars hold any
// float or double.
template <typename T>
std::string Shortest(T in_value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, in_value);
    return std::string(text, result.ptr);
}

// Copies the bytes out with memcpy, because an element sits at any offset in a byte vector and may
// not be aligned for T.
template <typename T>
T Read(const unsigned char* in_element)
{
    T value;
    std::memcpy(&value, in_element, sizeof value);
    return value;
}

/// One element of a bound array as text, by its C type; in_length is its length indicator.
std::string Render(SQLSMALLINT in_cType, const unsigned char* in_element, SQLLEN in_length)
{
    // SQL_C_BIT is read as an unsigned char and passed to std::to_string, which widens it to a
    // number, so a true value prints as "1" and not as a control character; SQL_C_STINYINT goes
    // through a signed char, so -128 keeps its sign.
    switch (in_cType)
    {
    case SQL_C_STINYINT:
        return std::to_string(Read<SQLSCHAR>(in_element));
    case SQL_C_BIT:
        return std::to_string(Read<SQLCHAR>(in_element));
    case SQL_C_SSHORT:
        return std::to_string(Read<SQLSMALLINT>(in_element));
    case SQL_C_SLONG:
        return std::to_string(Read<SQLINTEGER>(in_element));
    case SQL_C_SBIGINT:
        return std::to_string(Read<SQLBIGINT>(in_element));
    case SQL_C_FLOAT:
        return Shortest(Read<float>(in_element));
    case SQL_C_DOUBLE:
        return Shortest(Read<double>(in_element));
    case SQL_C_WCHAR:
        // in_length counts bytes without the terminator, so halving it gives the UTF-16 code units
        // of the value.
        return Utf16ToUtf8(reinterpret_cast<const char16_t*>(in_element), static_cast<size_t>(in_length) / 2);
    case SQL_C_TYPE_TIMESTAMP:
    {
        const auto value = Read<SQL_TIMESTAMP_STRUCT>(in_element);
        char text[64];
        // fraction is in billionths of a second, so dividing by 1000000 leaves milliseconds: 1.5
        // seconds past the minute has a fraction of 500000000 and prints ".500".
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%03u", value.year, value.month, value.day,
                      value.hour, value.minute, value.second, value.fraction / 1000000);
        return text;
    }
    default:
        // Narrow text, and any other type, is taken as in_length raw bytes, which leaves out the
        // terminator that follows them.
        return std::string(reinterpret_cast<const char*>(in_element), static_cast<size_t>(in_length));
    }
}

// The expectations for one sample table: the SQL type and octet length its value column reports,
// the C type it is bound or read in, the bytes one element takes, and each row's value in id
// order, with an empty optional for NULL.
struct TypeCase
{
    const char* table;
    SQLSMALLINT sqlType;
    // Compared with SQL_DESC_OCTET_LENGTH of the value column.
    SQLLEN octetLength;
    SQLSMALLINT cType;
    // The row stride of the bound array and the SQLGetData buffer for fixed types; for SQL_C_WCHAR
    // 10002 bytes hold the 5000-character value at 2 bytes a unit plus a 2-byte terminator.
    SQLLEN elementSize;
    Values expected;
};

// The value of sample_string's sixth row, too long for the 64 bytes a narrow element gets, so only
// the wide case holds it whole.
const std::string LONG_TEXT(5000, 'x');

// The bytes a text column's longest value takes: 4 for each of its 4000 characters.
constexpr SQLLEN TEXT_OCTETS = 16000;

// The sample tables in id order: the reported SQL type and octet length, the C type the values
// are bound in and what they read as.
const TypeCase TYPE_CASES[] = {
    {"sample_byte", SQL_TINYINT, 1, SQL_C_STINYINT, 1, {"127", "-128", "0", {}}},
    {"sample_boolean", SQL_BIT, 1, SQL_C_BIT, 1, {"1", "0", {}}},
    {"sample_string", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_WCHAR, 10002,
     {"abc", "", "h\u00e9llo", "\U0001F600", "007", LONG_TEXT, {}}},
    {"sample_ip", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_CHAR, 64, {"127.0.0.1", "::1", {}}},
    {"sample_double", SQL_DOUBLE, 8, SQL_C_DOUBLE, 8, {"3.141592653589793", "0", "1e+308", "42", {}}},
    {"sample_float", SQL_REAL, 4, SQL_C_FLOAT, 4, {"1.5", "3.4028235e+38", {}}},
    {"sample_short", SQL_SMALLINT, 2, SQL_C_SSHORT, 2, {"32767", "-32768", {}}},
    {"sample_integer", SQL_INTEGER, 4, SQL_C_SLONG, 4, {"2147483647", "-2147483648", {}}},
    {"sample_long", SQL_BIGINT, 20, SQL_C_SBIGINT, 8, {"9223372036854775807", "-9223372036854775808", {}}},
    {"sample_timestamp", SQL_TYPE_TIMESTAMP, 16, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT),
     {"1970-01-01 00:00:00.000", "1970-01-01 00:00:01.500", "1969-12-31 23:59:59.999", "1969-12-31 23:59:59.000",
      "2000-02-29 00:00:00.000", "3001-01-01 21:00:00.000", "1601-01-01 00:00:00.000", {}}},
    {"sample_object", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_CHAR, 64, {"{\"a\":1,\"b\":\"x\"}", "{}", {}}},
    {"sample_geo_point", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_CHAR, 64, {"[9.74,47.41]", {}}},
    {"sample_array_string", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_CHAR, 64, {"[\"a\",\"b\"]", "[]", {}}},
    {"sample_array_integer", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_CHAR, 64, {"[1,2]", {}}},
    {"sample_set", SQL_WVARCHAR, TEXT_OCTETS, SQL_C_CHAR, 64, {"[\"x\",\"y\"]", {}}},
};

// At least as many rows as the longest expected list (sample_timestamp's 8), so one SQLFetch
// returns a whole table and the next returns SQL_NO_DATA.
constexpr SQLULEN ROW_ARRAY_SIZE = 8;

class FetchEndToEndTest : public ::testing::Test
{
protected:
    // Each test opens this connection to the end-to-end data source and takes its statements from
    // it.
    OdbcConnection m_connection{EndToEndEnvironment::DataSourceConnectionString()};
};

TEST_F(FetchEndToEndTest, EveryTypeBoundInRowArrays)
{
    for (const TypeCase& type : TYPE_CASES)
    {
        SCOPED_TRACE(type.table);
        // A new statement for each table, so that the row array attributes and bindings of one
        // table do not carry over to the next.
        OdbcStatement statement = m_connection.NewStatement();
        SQLULEN fetched = 0;
        SQLUSMALLINT status[ROW_ARRAY_SIZE] = {};
        // An integer attribute travels in the pointer argument, hence the cast.
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_ROW_ARRAY_SIZE,
                                       reinterpret_cast<SQLPOINTER>(ROW_ARRAY_SIZE), 0),
                        "SQL_ATTR_ROW_ARRAY_SIZE");
        // The driver writes the fetched count and the row statuses through these pointers on each
        // fetch, so both must outlive the fetches below.
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0),
                        "SQL_ATTR_ROWS_FETCHED_PTR");
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_ROW_STATUS_PTR, status, 0), "SQL_ATTR_ROW_STATUS_PTR");
        // Ordering by id puts id row + 1 in array element row, which the check on ids relies on.
        statement.Execute(std::string("select id, value from ") + type.table + " order by id");

        SQLSMALLINT sqlType = 0;
        SQLULEN columnSize = 0;
        // Only the type and size of column 2 are asked for; the null pointers skip the name,
        // decimal digits and nullability.
        statement.Check(SQLDescribeCol(statement.Handle(), 2, nullptr, 0, nullptr, &sqlType, &columnSize, nullptr, nullptr),
                        "SQLDescribeCol");
        EXPECT_EQ(sqlType, type.sqlType);
        SQLLEN octetLength = 0;
        SQLLEN displaySize = 0;
        statement.Check(SQLColAttribute(statement.Handle(), 2, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &octetLength),
                        "SQLColAttribute");
        statement.Check(SQLColAttribute(statement.Handle(), 2, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize),
                        "SQLColAttribute");
        EXPECT_EQ(octetLength, type.octetLength);
        // Text sizes count characters; only the octet length counts their bytes.
        if (type.sqlType == SQL_WVARCHAR)
        {
            // 4000 characters; the octet length checked above is 16000 bytes, 4 for each of them.
            EXPECT_EQ(columnSize, 4000u);
            EXPECT_EQ(displaySize, 4000);
        }

        SQLINTEGER ids[ROW_ARRAY_SIZE] = {};
        SQLLEN idIndicators[ROW_ARRAY_SIZE] = {};
        // The 0xA5 fill makes bytes the driver leaves unwritten stand out, instead of zeros that
        // could pass for a terminator or a value.
        std::vector<unsigned char> values(type.elementSize * ROW_ARRAY_SIZE, 0xA5);
        SQLLEN valueIndicators[ROW_ARRAY_SIZE] = {};
        // Column-wise binding: ids advances by sizeof(SQLINTEGER) per row.
        statement.Check(SQLBindCol(statement.Handle(), 1, SQL_C_SLONG, ids, sizeof ids[0], idIndicators), "SQLBindCol");
        // For fixed-length C types, each elementSize equals the size of the C type, so the
        // driver's stride and the offset row * elementSize used below land on the same element.
        statement.Check(SQLBindCol(statement.Handle(), 2, type.cType, values.data(), type.elementSize, valueIndicators),
                        "SQLBindCol");
        // SQL_SUCCESS and not SQL_SUCCESS_WITH_INFO: no value in the whole array may be cut to fit
        // its element.
        ASSERT_EQ(statement.Check(SQLFetch(statement.Handle()), "SQLFetch"), SQL_SUCCESS);
        // The count must equal the list, so a table with an extra or a missing row fails here.
        ASSERT_EQ(fetched, type.expected.size());
        for (size_t row = 0; row < fetched; ++row)
        {
            SCOPED_TRACE(row);
            EXPECT_EQ(status[row], SQL_ROW_SUCCESS);
            EXPECT_EQ(ids[row], static_cast<SQLINTEGER>(row + 1));
            const std::optional<std::string>& expected = type.expected[row];
            if (!expected)
            {
                // A NULL shows only in the indicator; the element's bytes are left unchecked.
                EXPECT_EQ(valueIndicators[row], SQL_NULL_DATA);
                continue;
            }
            // Stops the row before a negative indicator would be used as a length.
            ASSERT_GE(valueIndicators[row], 0);
            EXPECT_EQ(Render(type.cType, &values[row * type.elementSize], valueIndicators[row]), *expected);
        }
        EXPECT_EQ(SQLFetch(statement.Handle()), SQL_NO_DATA);
    }
}

bool IsText(SQLSMALLINT in_cType)
{
    return in_cType == SQL_C_CHAR || in_cType == SQL_C_WCHAR;
}

TEST_F(FetchEndToEndTest, EveryTypeThroughSQLGetDataTextInPieces)
{
    // 16 bytes hold 15 narrow characters or 7 UTF-16 units, each plus its terminator.
    constexpr SQLLEN PIECE = 16;
    for (const TypeCase& type : TYPE_CASES)
    {
        SCOPED_TRACE(type.table);
        OdbcStatement statement = m_connection.NewStatement();
        // Nothing is bound: each value is taken only with SQLGetData after its row is fetched.
        statement.Execute(std::string("select value from ") + type.table + " order by id");
        for (const std::optional<std::string>& expected : type.expected)
        {
            // One fetch for each expected value.
            ASSERT_EQ(statement.Check(SQLFetch(statement.Handle()), "SQLFetch"), SQL_SUCCESS);
            // Text in pieces of 16 bytes, anything else whole.
            const SQLLEN size = IsText(type.cType) ? PIECE : type.elementSize;
            // The bytes of the terminator the driver appends to text, so a cut piece holds that
            // many bytes fewer than the buffer; fixed-length types have none.
            const size_t terminator = type.cType == SQL_C_WCHAR ? 2 : type.cType == SQL_C_CHAR ? 1 : 0;
            std::vector<unsigned char> value;
            std::vector<unsigned char> piece(static_cast<size_t>(size));
            SQLLEN indicator = 0;
            // Starting at SQL_SUCCESS_WITH_INFO runs the loop at least once; it repeats as long as
            // the driver reports that the piece was cut.
            SQLRETURN result = SQL_SUCCESS_WITH_INFO;
            while (result == SQL_SUCCESS_WITH_INFO)
            {
                result = statement.Check(SQLGetData(statement.Handle(), 1, type.cType, piece.data(), size, &indicator),
                                         "SQLGetData");
                // NULL adds nothing; a cut piece adds the buffer less its terminator; the last
                // piece adds what its indicator reports. Example: 5000 narrow bytes in 16-byte
                // buffers give 333 cut pieces of 15 bytes and a last one of 5.
                const size_t taken = indicator == SQL_NULL_DATA ? 0
                                     : result == SQL_SUCCESS_WITH_INFO ? piece.size() - terminator
                                                                       : static_cast<size_t>(indicator);
                value.insert(value.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(taken));
            }
            // For NULL the loop ran once, ending with SQL_SUCCESS and SQL_NULL_DATA.
            if (!expected)
            {
                EXPECT_EQ(indicator, SQL_NULL_DATA);
                continue;
            }
            // The joined bytes take the place of a bound element, with their count as its length.
            EXPECT_EQ(Render(type.cType, value.data(), static_cast<SQLLEN>(value.size())), *expected);
            // A value that has been read to its end answers a further SQLGetData on the same
            // column with SQL_NO_DATA.
            EXPECT_EQ(SQLGetData(statement.Handle(), 1, type.cType, piece.data(), size, &indicator), SQL_NO_DATA);
        }
        EXPECT_EQ(SQLFetch(statement.Handle()), SQL_NO_DATA);
    }
}

/// Reads one cell of the first row of in_sql in pieces of in_bufferLength bytes, checking each
/// piece's length indicator and that only the last one comes without 01004; the pieces, joined.
/// A piece that is cut fills the buffer up to its terminator, as clients take it to.
std::string ReadInPieces(OdbcStatement& io_statement,
                         const std::string& in_sql,
                         SQLSMALLINT in_cType,
                         SQLLEN in_bufferLength,
                         int& out_pieces)
{
    // Far more than any case here takes: a read that makes no progress fails instead of spinning.
    constexpr int MOST_PIECES = 10000;
    // The size of one code unit, which is also the size of the terminator.
    const size_t unit = in_cType == SQL_C_WCHAR ? 2 : 1;
    io_statement.Execute(in_sql);
    // Only the first row is read; the cursor is closed before returning.
    io_statement.Check(SQLFetch(io_statement.Handle()), "SQLFetch");
    std::string bytes;
    std::vector<char> piece(static_cast<size_t>(in_bufferLength));
    out_pieces = 0;
    SQLLEN indicator = 0;
    SQLRETURN result;
    // Each call after the first continues where the previous piece ended; the call after the last
    // piece returns SQL_NO_DATA, so out_pieces counts the last, whole piece too.
    while ((result = SQLGetData(io_statement.Handle(), 1, in_cType, piece.data(), in_bufferLength, &indicator))
           != SQL_NO_DATA)
    {
        io_statement.Check(result, "SQLGetData");
        EXPECT_TRUE(indicator == SQL_NO_TOTAL || indicator >= 0);
        // On a whole piece the indicator is its byte length without the terminator.
        size_t taken = static_cast<size_t>(indicator);
        if (result == SQL_SUCCESS_WITH_INFO)
        {
            EXPECT_EQ(Pelta::Test::ReadDiagnostics(SQL_HANDLE_STMT, io_statement.Handle()).at(0).state, "01004");
            // A cut piece fills the largest whole number of code units that still leaves room for
            // a terminator: a wide buffer of 5 bytes gives (5 - 2) / 2 * 2 = 2 bytes, a narrow one
            // of 100 gives 99.
            taken = (piece.size() - unit) / unit * unit;
            // The terminator must sit right after those units, which confirms the count taken.
            EXPECT_EQ(std::string(piece.data() + taken, unit), std::string(unit, '\0'));
            // A narrow buffer of 1 byte, or a wide one of 2 or 3, holds only the terminator, so
            // each call would return the same empty piece.
            if (taken == 0)
            {
                ADD_FAILURE() << "a cut piece holds nothing: the read does not move on";
                break;
            }
            // When known, the indicator counts the bytes left from this piece on, so it must
            // exceed what this piece holds.
            EXPECT_TRUE(indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > taken);
        }
        bytes.append(piece.data(), taken);
        if (++out_pieces == MOST_PIECES)
        {
            ADD_FAILURE() << "the read does not end";
            break;
        }
    }
    // Closing the cursor lets the same statement execute the next case.
    EXPECT_EQ(SQLCloseCursor(io_statement.Handle()), SQL_SUCCESS);
    // Wide bytes are turned into UTF-8 so that every case compares with a UTF-8 text.
    return in_cType == SQL_C_WCHAR ? Utf16ToUtf8(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2)
                                   : bytes;
}

TEST_F(FetchEndToEndTest, TextInPiecesThroughSQLGetData)
{
    // One character each side of a character beyond U+FFFF: 6 bytes in UTF-8 and 4 code units in
    // UTF-16.
    const std::string SMILE = "a\U0001F600z";
    const struct
    {
        std::string sql;
        SQLSMALLINT cType;
        SQLLEN bufferLength;
        std::string expected;
        // Calls that returned a piece, the last, whole one included. Example: in 4 wide bytes each
        // piece holds one unit, so the 4 units take 4 pieces; in 6 bytes, 2 units a piece, they
        // take 2.
        int pieces;
    } cases[] = {
        // 5000 characters, 99 a piece: 51 pieces, the last one whole.
        {"select value from sample_string where id = 6", SQL_C_CHAR, 100, LONG_TEXT, 51},
        // Wide text two characters a piece.
        {"select value from sample_string where id = 3", SQL_C_WCHAR, 6, "h\u00e9llo", 3},
        // A JSON object's text.
        {"select value from sample_object where id = 1", SQL_C_CHAR, 5, "{\"a\":1,\"b\":\"x\"}", 4},
        // Room for one code unit: a character beyond U+FFFF comes as its two surrogates, one a
        // piece, and as UTF-8 a byte a piece. A piece is full also where that splits a character.
        {"select '" + SMILE + "' as v", SQL_C_WCHAR, 4, SMILE, 4},
        {"select '" + SMILE + "' as v", SQL_C_WCHAR, 5, SMILE, 4},
        {"select '" + SMILE + "' as v", SQL_C_WCHAR, 6, SMILE, 2},
        {"select '" + SMILE + "' as v", SQL_C_CHAR, 2, SMILE, 6},
        {"select '" + SMILE + "' as v", SQL_C_CHAR, 4, SMILE, 2},
        // The first piece of 4,096 bytes that clients read: it ends inside the character.
        {"select '" + std::string(2046, 'a') + "\U0001F600b' as v", SQL_C_WCHAR, 4096,
         std::string(2046, 'a') + "\U0001F600b", 2},
        {"select '" + std::string(4093, 'a') + "\u20acb' as v", SQL_C_CHAR, 4096, std::string(4093, 'a') + "\u20acb", 2},
    };
    // One statement serves every case; ReadInPieces closes its cursor each time.
    OdbcStatement statement = m_connection.NewStatement();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql + " as " + std::to_string(c.cType) + " in " + std::to_string(c.bufferLength) + " bytes");
        int pieces = 0;
        // The 4096-byte cases: 2046 'a' plus a surrogate pair and 'b' are 2049 units, of which
        // 2047 fit, ending after the high surrogate; 4093 'a' plus a three-byte character and 'b'
        // are 4097 bytes, of which 4095 fit, ending inside that character.
        EXPECT_EQ(ReadInPieces(statement, c.sql, c.cType, c.bufferLength, pieces), c.expected);
        EXPECT_EQ(pieces, c.pieces);
    }

    // A number or a timestamp as text is never cut: it fits whole or is refused, also where the
    // room is one wide code unit.
    const struct
    {
        const char* sql;
        SQLSMALLINT cType;
        SQLLEN bufferLength;
    } refused[] = {
        {"select value from sample_long where id = 2", SQL_C_CHAR, 8},
        {"select value from sample_long where id = 2", SQL_C_WCHAR, 4},
        {"select value from sample_timestamp where id = 1", SQL_C_WCHAR, 4},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(std::string(c.sql) + " as " + std::to_string(c.cType));
        statement.Execute(c.sql);
        statement.Check(SQLFetch(statement.Handle()), "SQLFetch");
        // 8 bytes, as many as the largest buffer length given among these cases, so the driver is
        // told of no more room than exists.
        char number[8] = {};
        SQLLEN indicator = 0;
        // Instead of a cut piece, the call fails with SQLSTATE 22003.
        EXPECT_EQ(SQLGetData(statement.Handle(), 1, c.cType, number, c.bufferLength, &indicator), SQL_ERROR);
        EXPECT_EQ(Pelta::Test::ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle()).at(0).state, "22003");
        // The one row was fetched already; the test expects no further rows.
        EXPECT_EQ(statement.FetchAllAsText(), std::vector<TextRow>{});
    }
}

/// in_text as a JSON string, quotes included.
std::string JsonString(const std::string& in_text)
{
    // Only the quote, the backslash and the newline are escaped, so any text passed in must hold
    // no other control characters.
    std::string quoted = "\"";
    for (const char c : in_text)
    {
        if (c == '"' || c == '\\')
        {
            // The backslash goes in front, and the character itself is appended below.
            quoted += '\\';
        }
        if (c == '\n')
        {
            // A newline becomes a backslash and 'n'; the raw newline is skipped.
            quoted += "\\n";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

/// A text of at least in_bytes bytes that mixes ASCII, two-, three- and four-byte characters
/// (the last a surrogate pair in UTF-16) and characters the reply must escape: 18 bytes and 13
/// UTF-16 code units a round, so that piece ends fall at every place of a round.
std::string MixedText(size_t in_bytes)
{
    const std::string round = "ab\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80q\"\\\nxyz";
    std::string text;
    // Whole rounds are appended, so the text can grow to in_bytes plus one round less a byte.
    text.reserve(in_bytes + round.size());
    // The result is the smallest number of whole rounds reaching in_bytes: for 4 << 20 = 4194304
    // bytes that is 233017 rounds, 4194306 bytes.
    while (text.size() < in_bytes)
    {
        text += round;
    }
    return text;
}

/// One long text cell, answered from the server's memory to in_statement.
void CannedLongText(const std::string& in_statement, const std::string& in_text)
{
    // The text is escaped twice: once as a string in the reply, and again when the whole reply
    // goes as a string in the control request.
    const std::string reply = R"({"cols":["v"],"col_types":[4],"rows":[[)" + JsonString(in_text) + R"(]],"rowcount":1})";
    // The request ties in_statement to the reply; the test server must accept it with status 200.
    ASSERT_EQ(EndToEndEnvironment::Server()
                  .Control("POST", "/canned", "{\"stmt\":" + JsonString(in_statement) + ",\"body\":" + JsonString(reply) + "}")
                  .status,
              200);
}

TEST_F(FetchEndToEndTest, ALongTextIsReadInFullPiecesWhereverItsCharactersFall)
{
    // The same text as the one registered with CannedLongText, so executing it returns the canned
    // reply.
    const char STATEMENT[] = "select long mixed text";
    const std::string text = MixedText(4 << 20);
    CannedLongText(STATEMENT, text);
    // Exact, because the text is made of whole rounds: 233017 rounds give 233017 * 13 = 3029221
    // units.
    const size_t wideUnits = text.size() / 18 * 13;
    const struct
    {
        SQLSMALLINT cType;
        // The first narrow and first wide cases hold the whole value and its terminator, so
        // nothing is cut; 65536 and 3001 bytes cut it, and 3001 is odd, which leaves a byte unused
        // in a wide buffer.
        SQLLEN bufferLength;
    } cases[] = {
        {SQL_C_CHAR, static_cast<SQLLEN>(text.size()) + 1},
        {SQL_C_CHAR, 65536},
        {SQL_C_CHAR, 3001},
        {SQL_C_WCHAR, static_cast<SQLLEN>(wideUnits * 2) + 2},
        {SQL_C_WCHAR, 65536},
        {SQL_C_WCHAR, 3001},
    };
    OdbcStatement statement = m_connection.NewStatement();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cType) + " in " + std::to_string(c.bufferLength) + " bytes");
        const bool isWide = c.cType == SQL_C_WCHAR;
        const size_t unit = isWide ? 2 : 1;
        // The units a cut piece holds: 3000 narrow or 1499 wide in 3001 bytes, 32767 wide in
        // 65536.
        const size_t room = (static_cast<size_t>(c.bufferLength) - unit) / unit;
        statement.Execute(STATEMENT);
        ASSERT_EQ(statement.Check(SQLFetch(statement.Handle()), "SQLFetch"), SQL_SUCCESS);
        std::vector<char> buffer(static_cast<size_t>(c.bufferLength));
        std::u16string wide;
        std::string narrow;
        SQLLEN indicator = 0;
        SQLRETURN result;
        while ((result = SQLGetData(statement.Handle(), 1, c.cType, buffer.data(), c.bufferLength, &indicator))
               == SQL_SUCCESS_WITH_INFO)
        {
            // The test requires SQL_NO_TOTAL on each cut piece, not a remaining length.
            ASSERT_EQ(indicator, SQL_NO_TOTAL);
            ASSERT_EQ(Pelta::Test::ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle()).at(0).state, "01004");
            // Every cut piece is full, though the rounds put every kind of character at its end.
            if (isWide)
            {
                // The piece is measured up to its terminator, so matching room means the driver
                // filled every unit before it.
                const std::u16string piece(reinterpret_cast<const char16_t*>(buffer.data()));
                ASSERT_EQ(piece.size(), room);
                wide += piece;
            }
            else
            {
                const std::string piece(buffer.data());
                ASSERT_EQ(piece.size(), room);
                narrow += piece;
            }
        }
        // The loop ends on the last piece, which must be whole.
        ASSERT_EQ(result, SQL_SUCCESS);
        ASSERT_GE(indicator, 0);
        if (isWide)
        {
            // The last piece's length comes from its indicator, in bytes, halved to units.
            wide.append(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<size_t>(indicator) / 2);
            EXPECT_EQ(Utf16ToUtf8(wide.data(), wide.size()), text);
            EXPECT_EQ(wide.size(), wideUnits);
        }
        else
        {
            narrow.append(buffer.data(), static_cast<size_t>(indicator));
            EXPECT_EQ(narrow, text);
        }
        // A value read to its end answers a further SQLGetData with SQL_NO_DATA.
        EXPECT_EQ(SQLGetData(statement.Handle(), 1, c.cType, buffer.data(), c.bufferLength, &indicator), SQL_NO_DATA);
        // Closing the cursor lets the same statement execute the next case.
        EXPECT_EQ(SQLCloseCursor(statement.Handle()), SQL_SUCCESS);
    }

    // A bound column that is cut reports the whole length, counted to the end of the value.
    for (const SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR})
    {
        SCOPED_TRACE(cType);
        std::vector<char> buffer(65536);
        SQLLEN indicator = 0;
        // 65536 bytes hold far less than the value, so the fetch cuts it.
        statement.Check(SQLBindCol(statement.Handle(), 1, cType, buffer.data(), 65536, &indicator), "SQLBindCol");
        statement.Execute(STATEMENT);
        EXPECT_EQ(statement.Check(SQLFetch(statement.Handle()), "SQLFetch"), SQL_SUCCESS_WITH_INFO);
        // The whole length, not what fits: 4194306 bytes narrow, or 3029221 units times 2 =
        // 6058442 bytes wide.
        EXPECT_EQ(indicator, static_cast<SQLLEN>(cType == SQL_C_WCHAR ? wideUnits * 2 : text.size()));
        EXPECT_EQ(SQLCloseCursor(statement.Handle()), SQL_SUCCESS);
        // Unbinding leaves the next C type to bind column 1 afresh.
        statement.Check(SQLFreeStmt(statement.Handle(), SQL_UNBIND), "SQLFreeStmt");
    }
    // Clears the canned reply before the test ends.
    ASSERT_EQ(EndToEndEnvironment::Server().Control("POST", "/canned/clear", "{}").status, 200);
}

TEST_F(FetchEndToEndTest, EveryTypeAsTextThroughSQLGetData)
{
    OdbcStatement statement = m_connection.NewStatement();
    // Every column is read as text through Query; the rows come back by region, then order_id.
    const std::vector<TextRow> rows = statement.Query("select * from sample_orders order by region, order_id");
    const std::vector<TextRow> expected = {
        {"north", "1", "10.5", "2023-11-14 22:13:20"},
        {"north", "2", "99", "2023-11-14 22:19:20"},
        {"south", "1", "5.25", "2023-11-14 22:25:20"},
    };
    EXPECT_EQ(rows, expected);
    // A bit reads as the text "1" or "0", and a NULL as an empty optional.
    EXPECT_EQ(statement.Query("select value from sample_boolean order by id"),
              (std::vector<TextRow>{{"1"}, {"0"}, {std::nullopt}}));
    // As text, a timestamp carries six fraction digits, where Render above shows three.
    EXPECT_EQ(statement.Query("select value from sample_timestamp where id in (2, 3) order by id"),
              (std::vector<TextRow>{{"1970-01-01 00:00:01.500000"}, {"1969-12-31 23:59:59.999000"}}));
}

/// in_text, whole, is a number equal to in_value (the server keeps no negative zero).
template <typename T>
bool ReadsAs(const std::string& in_text, T in_value)
{
    T value = 0;
    const auto read = std::from_chars(in_text.data(), in_text.data() + in_text.size(), value);
    // All three must hold: no parse error, every character consumed, and a value equal to
    // in_value, so trailing text or a rounding difference fails.
    return read.ec == std::errc() && read.ptr == in_text.data() + in_text.size() && value == in_value;
}

// Floats and doubles as text both ways: bound as C values to numeric parameters and, as pyodbc's
// fast_executemany binds them, to text parameters, stored in DOUBLE and REAL columns; read as
// narrow and wide text, bound in buffers of the display size the driver reports, and through
// SQLGetData. Every text reads back as the value, and none is cut.
TEST_F(FetchEndToEndTest, FloatsAndDoublesAsTextReadBackAsTheirValues)
{
    // The values of the round trip, in a vector so the rows can be indexed by position.
    const std::vector<double> doubles(std::begin(Orvik::Testing::ROUND_TRIP_DOUBLES),
                                      std::end(Orvik::Testing::ROUND_TRIP_DOUBLES));
    const std::vector<float> floats(std::begin(Orvik::Testing::ROUND_TRIP_FLOATS),
                                    std::end(Orvik::Testing::ROUND_TRIP_FLOATS));
    // Pass 0 binds the double and the float to numeric SQL types, pass 1 to narrow and wide text.
    const SQLSMALLINT PASSES[][2] = {{SQL_DOUBLE, SQL_REAL}, {SQL_VARCHAR, SQL_WVARCHAR}};
    // Row n is pass * 100 + index, so the two passes do not overlap while each list has at most
    // 100 values, and n % 100 gives the index back.
    constexpr SQLINTEGER PASS_ROWS = 100;
    OdbcStatement writer = m_connection.NewStatement();
    writer.Execute("create table e2e_floating_text (n integer, d double, r float)");
    // Prepared once and executed once per row, with the parameters read from n, d and r at each
    // execution.
    writer.Check(SQLPrepare(writer.Handle(), (SQLCHAR*)"insert into e2e_floating_text values (?, ?, ?)", SQL_NTS),
                 "SQLPrepare");
    SQLINTEGER n = 0;
    double d = 0;
    float r = 0;
    // 0 while a list still has values; SQL_NULL_DATA once it has run out, so the shorter list is
    // padded with NULLs.
    SQLLEN dLength = 0;
    SQLLEN rLength = 0;
    for (SQLINTEGER pass = 0; pass < 2; ++pass)
    {
        // Rebound on each pass, because the SQL types of the second and third parameters change.
        writer.Check(SQLBindParameter(writer.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &n, 0, nullptr),
                     "SQLBindParameter");
        writer.Check(SQLBindParameter(writer.Handle(), 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, PASSES[pass][0], 10, 0, &d, 0,
                                      &dLength),
                     "SQLBindParameter");
        writer.Check(SQLBindParameter(writer.Handle(), 3, SQL_PARAM_INPUT, SQL_C_FLOAT, PASSES[pass][1], 10, 0, &r, 0,
                                      &rLength),
                     "SQLBindParameter");
        // Runs to the longer list, so every row gets a number.
        for (size_t i = 0; i < std::max(doubles.size(), floats.size()); ++i)
        {
            n = pass * PASS_ROWS + static_cast<SQLINTEGER>(i);
            d = i < doubles.size() ? doubles[i] : 0;
            dLength = i < doubles.size() ? 0 : SQL_NULL_DATA;
            r = i < floats.size() ? floats[i] : 0;
            rLength = i < floats.size() ? 0 : SQL_NULL_DATA;
            writer.Check(SQLExecute(writer.Handle()), "SQLExecute");
        }
    }

    const auto check = [&](SQLINTEGER in_n, const std::string& in_d, SQLLEN in_dIndicator, const std::string& in_r,
                           SQLLEN in_rIndicator) {
        // The index into both lists, whichever pass wrote the row.
        const size_t i = static_cast<size_t>(in_n % PASS_ROWS);
        SCOPED_TRACE("row " + std::to_string(in_n) + ": " + in_d + " and " + in_r);
        // A NULL exactly where the list has no value, and a text that reads as the value
        // everywhere else.
        EXPECT_EQ(in_dIndicator == SQL_NULL_DATA, i >= doubles.size());
        EXPECT_TRUE(i >= doubles.size() || ReadsAs(in_d, doubles[i]));
        EXPECT_EQ(in_rIndicator == SQL_NULL_DATA, i >= floats.size());
        EXPECT_TRUE(i >= floats.size() || ReadsAs(in_r, floats[i]));
    };
    const char* const QUERY = "select n, d, r from e2e_floating_text order by n";
    const size_t rows = 2 * std::max(doubles.size(), floats.size());

    // Bound: the double narrow, the real wide, each buffer its display size and a terminator.
    OdbcStatement bound = m_connection.NewStatement();
    bound.Execute(QUERY);
    SQLLEN displaySizes[2] = {};
    for (SQLUSMALLINT column : {2, 3})
    {
        bound.Check(SQLColAttribute(bound.Handle(), column, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr,
                                    &displaySizes[column - 2]),
                    "SQLColAttribute");
    }
    // The display sizes the driver reports for the double and real columns; the buffers below are
    // sized from them.
    EXPECT_EQ(displaySizes[0], 24);
    EXPECT_EQ(displaySizes[1], 16);
    // Display size plus one byte for the terminator.
    std::vector<char> narrow(static_cast<size_t>(displaySizes[0]) + 1);
    // Counted in char16_t; its byte length, twice that, goes to SQLBindCol.
    std::vector<char16_t> wide(static_cast<size_t>(displaySizes[1]) + 1);
    SQLINTEGER number = 0;
    SQLLEN indicators[2] = {};
    // A fixed-length C type, so the buffer length 0 is not used.
    bound.Check(SQLBindCol(bound.Handle(), 1, SQL_C_SLONG, &number, 0, nullptr), "SQLBindCol");
    bound.Check(SQLBindCol(bound.Handle(), 2, SQL_C_CHAR, narrow.data(), static_cast<SQLLEN>(narrow.size()),
                           &indicators[0]),
                "SQLBindCol");
    bound.Check(SQLBindCol(bound.Handle(), 3, SQL_C_WCHAR, wide.data(), static_cast<SQLLEN>(2 * wide.size()),
                           &indicators[1]),
                "SQLBindCol");
    size_t fetched = 0;
    for (SQLRETURN result; (result = bound.Check(SQLFetch(bound.Handle()), "SQLFetch", SQL_NO_DATA)) != SQL_NO_DATA;)
    {
        // SQL_SUCCESS on each row means no text was cut in buffers of the display size.
        EXPECT_EQ(result, SQL_SUCCESS) << "row " << number;
        // The wide text's length is found at its terminator.
        check(number, narrow.data(), indicators[0], Utf16ToUtf8(wide.data(), std::u16string(wide.data()).size()),
              indicators[1]);
        ++fetched;
    }
    EXPECT_EQ(fetched, rows);

    // Through SQLGetData: the double wide, the real narrow.
    OdbcStatement got = m_connection.NewStatement();
    got.Execute(QUERY);
    fetched = 0;
    while (got.Check(SQLFetch(got.Handle()), "SQLFetch", SQL_NO_DATA) != SQL_NO_DATA)
    {
        SQLINTEGER row = 0;
        // Columns are read in increasing order: 1, then 2, then 3.
        got.Check(SQLGetData(got.Handle(), 1, SQL_C_SLONG, &row, 0, nullptr), "SQLGetData");
        // 32 units, whose 64 bytes are the length SQLGetData is given.
        char16_t doubleText[32] = {};
        char realText[32] = {};
        // SQL_SUCCESS: the text fits whole.
        EXPECT_EQ(got.Check(SQLGetData(got.Handle(), 2, SQL_C_WCHAR, doubleText, sizeof doubleText, &indicators[0]),
                            "SQLGetData"),
                  SQL_SUCCESS);
        EXPECT_EQ(got.Check(SQLGetData(got.Handle(), 3, SQL_C_CHAR, realText, sizeof realText, &indicators[1]),
                            "SQLGetData"),
                  SQL_SUCCESS);
        check(row, Utf16ToUtf8(doubleText, std::u16string(doubleText).size()), indicators[0], realText, indicators[1]);
        ++fetched;
    }
    EXPECT_EQ(fetched, rows);
    writer.Execute("drop table e2e_floating_text");
}

TEST_F(FetchEndToEndTest, GuidArraysBoundByColumnTakeSixteenBytesAnElement)
{
    // A fixed-length C type ignores the buffer length: a GUID array bound by column with 0 or
    // with 5 still holds one 16-byte structure a row, going in as parameters and coming back
    // from a text column. So do the integers of SQL_C_DEFAULT for an integer parameter.
    constexpr SQLULEN ROWS = 10;
    SQLINTEGER ids[ROWS];
    SQLGUID guids[ROWS];
    std::vector<TextRow> texts;
    for (SQLULEN row = 0; row < ROWS; ++row)
    {
        ids[row] = static_cast<SQLINTEGER>(row + 1);
        // Every row differs in Data1, Data2 and the last byte of Data4: row 9 has Data1 0x90000001
        // and Data2 0x0900.
        guids[row] = {static_cast<SQLUINTEGER>(0x10000000 * row + 1), static_cast<SQLUSMALLINT>(0x100 * row),
                      0xBEEF, {0, 1, 2, 3, 4, 5, 6, static_cast<SQLCHAR>(row)}};
        char text[40];
        // The text the GUID is stored as, upper-case hex; the last byte prints as "0" and one hex
        // digit, which holds for rows 0 to 9.
        std::snprintf(text, sizeof text, "%08X-%04X-BEEF-0001-02030405060%X", static_cast<unsigned>(guids[row].Data1),
                      static_cast<unsigned>(guids[row].Data2), static_cast<unsigned>(row));
        texts.push_back({std::to_string(row + 1), std::string(text)});
    }
    OdbcStatement writer = m_connection.NewStatement();
    writer.Execute("create table e2e_guids (id integer, value string)");
    // One execution inserts ten rows, one from each element of the arrays.
    writer.Check(SQLSetStmtAttr(writer.Handle(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(ROWS), 0),
                 "SQL_ATTR_PARAMSET_SIZE");
    // SQL_C_DEFAULT for an SQL_INTEGER parameter reads ids as SQLINTEGER elements, with 0 as the
    // buffer length.
    writer.Check(SQLBindParameter(writer.Handle(), 1, SQL_PARAM_INPUT, SQL_C_DEFAULT, SQL_INTEGER, 0, 0, ids, 0, nullptr),
                 "SQLBindParameter");
    // Column size 36 is the length of the GUID text; the GUIDs are read as 16-byte elements
    // although 0 is given as the buffer length.
    writer.Check(SQLBindParameter(writer.Handle(), 2, SQL_PARAM_INPUT, SQL_C_GUID, SQL_VARCHAR, 36, 0, guids, 0, nullptr),
                 "SQLBindParameter");
    writer.Execute("insert into e2e_guids values (?, ?)");
    OdbcStatement reader = m_connection.NewStatement();
    // The stored texts match the ones formatted above, row for row.
    EXPECT_EQ(reader.Query("select id, value from e2e_guids order by id"), texts);

    // Bytes past the ten elements, filled with 0xA5, that must stay unwritten.
    constexpr size_t GUARD = 32;
    // Both lengths are smaller than the 16 bytes of an SQLGUID.
    for (SQLLEN bufferLength : {SQLLEN{0}, SQLLEN{5}})
    {
        SCOPED_TRACE(bufferLength);
        OdbcStatement statement = m_connection.NewStatement();
        SQLULEN fetched = 0;
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(ROWS), 0),
                        "SQL_ATTR_ROW_ARRAY_SIZE");
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0),
                        "SQL_ATTR_ROWS_FETCHED_PTR");
        std::vector<unsigned char> values(sizeof(SQLGUID) * ROWS + GUARD, 0xA5);
        SQLLEN indicators[ROWS] = {};
        statement.Check(SQLBindCol(statement.Handle(), 1, SQL_C_GUID, values.data(), bufferLength, indicators),
                        "SQLBindCol");
        statement.Execute("select value from e2e_guids order by id");
        ASSERT_EQ(statement.Check(SQLFetch(statement.Handle()), "SQLFetch"), SQL_SUCCESS);
        ASSERT_EQ(fetched, ROWS);
        for (SQLULEN row = 0; row < ROWS; ++row)
        {
            SCOPED_TRACE(row);
            // The indicator reports the full 16 bytes of the structure.
            EXPECT_EQ(indicators[row], static_cast<SQLLEN>(sizeof(SQLGUID)));
            // Each element starts 16 bytes after the one before it, whatever buffer length was
            // given.
            EXPECT_EQ(std::memcmp(&values[row * sizeof(SQLGUID)], &guids[row], sizeof(SQLGUID)), 0);
        }
        EXPECT_EQ(std::vector<unsigned char>(values.end() - GUARD, values.end()), std::vector<unsigned char>(GUARD, 0xA5));
        EXPECT_EQ(SQLFetch(statement.Handle()), SQL_NO_DATA);
    }
    reader.Execute("drop table e2e_guids");
}

// A data source with a MaxColumnSize beyond 16 bits, as clients that bind long texts need: every
// size of a text column and parameter keeps it, except SQL_DESC_PRECISION, a 16-bit field, which
// stops at its largest value.
TEST_F(FetchEndToEndTest, ASizeBeyondSixteenBitsKeepsItsValueOrStopsAtTheFieldsLargest)
{
    // 1048576 = 2^20 characters, past the 32767 that a 16-bit signed field holds.
    constexpr SQLLEN SIZE = 1048576;
    // A connection of its own, so the larger MaxColumnSize applies to this test alone.
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString() + ";MaxColumnSize=1048576");
    OdbcStatement statement = connection.NewStatement();
    SQLHSTMT handle = statement.Handle();
    statement.Execute("select value from sample_string order by id");

    SQLSMALLINT type = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = -1;
    statement.Check(SQLDescribeCol(handle, 1, nullptr, 0, nullptr, &type, &columnSize, &digits, nullptr),
                    "SQLDescribeCol");
    EXPECT_EQ(type, SQL_WVARCHAR);
    EXPECT_EQ(columnSize, static_cast<SQLULEN>(SIZE));
    EXPECT_EQ(digits, 0);
    const struct
    {
        SQLUSMALLINT field;
        SQLLEN value;
    } attributes[] = {
        {SQL_DESC_LENGTH, SIZE},        {SQL_DESC_DISPLAY_SIZE, SIZE}, {SQL_DESC_OCTET_LENGTH, 4 * SIZE},
        {SQL_COLUMN_PRECISION, SIZE},   {SQL_DESC_PRECISION, 32767},   {SQL_DESC_SCALE, 0},
    };
    for (const auto& attribute : attributes)
    {
        SCOPED_TRACE(attribute.field);
        SQLLEN value = -1;
        statement.Check(SQLColAttribute(handle, 1, attribute.field, nullptr, 0, nullptr, &value), "SQLColAttribute");
        EXPECT_EQ(value, attribute.value);
    }

    SQLHDESC ird = SQL_NULL_HDESC;
    // The IRD handle is read directly, so its fields are checked apart from SQLColAttribute.
    statement.Check(SQLGetStmtAttr(handle, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr), "SQL_ATTR_IMP_ROW_DESC");
    SQLSMALLINT precision = 0;
    ASSERT_EQ(SQLGetDescField(ird, 1, SQL_DESC_PRECISION, &precision, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(precision, 32767);
    SQLLEN length = 0;
    SQLSMALLINT scale = -1;
    precision = 0;
    // The record as a whole gives the same octet length and capped precision as the single fields.
    ASSERT_EQ(SQLGetDescRec(ird, 1, nullptr, 0, nullptr, &type, nullptr, &length, &precision, &scale, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(length, 4 * SIZE);
    EXPECT_EQ(precision, 32767);
    EXPECT_EQ(scale, 0);
    // Closing the cursor clears the statement for SQLPrepare.
    statement.Check(SQLFreeStmt(handle, SQL_CLOSE), "SQLFreeStmt");

    // Every parameter is described as text of MaxColumnSize characters.
    statement.Check(SQLPrepare(handle, (SQLCHAR*)"select ?", SQL_NTS), "SQLPrepare");
    SQLULEN parameterSize = 0;
    digits = -1;
    // A statement with one marker and no table: its parameter gets the data source's
    // MaxColumnSize.
    statement.Check(SQLDescribeParam(handle, 1, &type, &parameterSize, &digits, nullptr), "SQLDescribeParam");
    EXPECT_EQ(parameterSize, static_cast<SQLULEN>(SIZE));
    EXPECT_EQ(digits, 0);
    SQLHDESC ipd = SQL_NULL_HDESC;
    statement.Check(SQLGetStmtAttr(handle, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, nullptr), "SQL_ATTR_IMP_PARAM_DESC");
    precision = 0;
    ASSERT_EQ(SQLGetDescField(ipd, 1, SQL_DESC_PRECISION, &precision, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(precision, 32767);
}

TEST_F(FetchEndToEndTest, AnAsynchronousStatementReadsToTheEndAndStaysUsable)
{
    OdbcStatement statement = m_connection.NewStatement();
    SQLHSTMT handle = statement.Handle();
    // An integer attribute in the pointer argument, as SQLSetStmtAttr takes it.
    ASSERT_EQ(SQLSetStmtAttr(handle, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    // Repeats the same call while it returns SQL_STILL_EXECUTING and returns the first other
    // result; each poll passes the same arguments as the first call.
    const auto finish = [](auto in_call) {
        SQLRETURN result;
        while ((result = in_call()) == SQL_STILL_EXECUTING)
        {
        }
        return result;
    };
    // A second round checks that the statement, once closed, runs the same query again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(finish([&] { return SQLExecDirect(handle, (SQLCHAR*)"select id from sample_short", SQL_NTS); }),
                  SQL_SUCCESS);
        int rows = 0;
        SQLRETURN result;
        while ((result = finish([&] { return SQLFetch(handle); })) == SQL_SUCCESS)
        {
            ++rows;
        }
        EXPECT_EQ(result, SQL_NO_DATA);
        // sample_short has 3 rows, its two values and the NULL.
        EXPECT_EQ(rows, 3);
        // The Driver Manager takes the end of the rows and of the results only when they are no
        // answer to a polled call: the statement must still close.
        EXPECT_EQ(finish([&] { return SQLMoreResults(handle); }), SQL_NO_DATA);
        // The statement must close with SQL_SUCCESS, after the polled calls returned the end of
        // its rows and results.
        EXPECT_EQ(SQLFreeStmt(handle, SQL_CLOSE), SQL_SUCCESS);
    }
}


/// The first record of a statement's IRD, as SQLGetDescRec reads it through the IRD's handle:
/// its name, or the SQLSTATE of the failure ("NO_DATA" for SQL_NO_DATA).
std::string FirstIrdRecord(SQLHSTMT in_statement, SQLSMALLINT in_record = 1)
{
    // Any failure to get the IRD or its record comes back as a marker text, so a test compares one
    // string in every case.
    SQLHDESC ird = SQL_NULL_HDESC;
    if (!SQL_SUCCEEDED(SQLGetStmtAttr(in_statement, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr)))
    {
        return "no IRD";
    }
    SQLCHAR name[64] = {};
    SQLSMALLINT nameLength = 0, type = 0, subType = 0, precision = 0, scale = 0, nullable = 0;
    SQLLEN length = 0;
    // Every output argument is given, so the call reads the whole record.
    const SQLRETURN result = SQLGetDescRec(ird, in_record, name, sizeof name, &nameLength, &type, &subType, &length,
                                           &precision, &scale, &nullable);
    if (result == SQL_NO_DATA)
    {
        return "NO_DATA";
    }
    if (!SQL_SUCCEEDED(result))
    {
        const std::vector<Pelta::Test::DiagRecord> records = Pelta::Test::ReadDiagnostics(SQL_HANDLE_DESC, ird);
        return records.empty() ? "no record" : records.front().state;
    }
    // The name buffer starts zeroed and the driver terminates what it writes, so the text ends at
    // its terminator.
    return reinterpret_cast<const char*>(name);
}

/// SQL_DESC_COUNT of a statement's IRD as SQLGetDescField reads it, or the SQLSTATE of the failure.
std::string IrdCount(SQLHSTMT in_statement)
{
    SQLHDESC ird = SQL_NULL_HDESC;
    if (!SQL_SUCCEEDED(SQLGetStmtAttr(in_statement, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr)))
    {
        return "no IRD";
    }
    SQLSMALLINT count = -1;
    // Record 0 holds the header, where SQL_DESC_COUNT lives.
    const SQLRETURN result = SQLGetDescField(ird, 0, SQL_DESC_COUNT, &count, 0, nullptr);
    if (!SQL_SUCCEEDED(result))
    {
        const std::vector<Pelta::Test::DiagRecord> records = Pelta::Test::ReadDiagnostics(SQL_HANDLE_DESC, ird);
        return records.empty() ? "no record" : records.front().state;
    }
    return std::to_string(count);
}

/// The name SQLDescribeCol gives column in_column, or the SQLSTATE of the failure.
std::string DescribedName(SQLHSTMT in_statement, SQLUSMALLINT in_column)
{
    SQLCHAR name[64] = {};
    SQLSMALLINT nameLength = 0;
    // Only the name is asked for; the other outputs are null.
    if (SQL_SUCCEEDED(SQLDescribeCol(in_statement, in_column, name, sizeof name, &nameLength, nullptr, nullptr, nullptr,
                                     nullptr)))
    {
        return reinterpret_cast<const char*>(name);
    }
    const std::vector<Pelta::Test::DiagRecord> records = Pelta::Test::ReadDiagnostics(SQL_HANDLE_STMT, in_statement);
    return records.empty() ? "no record" : records.front().state;
}

TEST_F(FetchEndToEndTest, APreparedSelectsRowDescriptorKeepsWhatItsPreparationDescribed)
{
    // Its results read to the end.
    OdbcStatement statement = m_connection.NewStatement();
    SQLHSTMT handle = statement.Handle();
    statement.Check(
        SQLPrepare(handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>("select * from sample_orders")), SQL_NTS),
        "SQLPrepare");
    statement.Check(SQLExecute(handle), "SQLExecute");
    // The results are read to their end before the row descriptor is checked.
    ASSERT_EQ(SQLMoreResults(handle), SQL_NO_DATA);
    // Column 2 of sample_orders is order_id, 4 columns in all, column 4 named placed.
    EXPECT_EQ(FirstIrdRecord(handle, 2), "order_id");
    EXPECT_EQ(IrdCount(handle), "4");
    EXPECT_EQ(DescribedName(handle, 4), "placed");

    // An execution that fails.
    OdbcStatement failing = m_connection.NewStatement();
    handle = failing.Handle();
    // Each parameter's array is one row of this table: three sets of 1, 2 and 1.
    SQLINTEGER values[3][3] = {{1, 2, 1}, {1, 2, 1}, {1, 2, 1}};
    for (SQLUSMALLINT parameter = 1; parameter <= 3; ++parameter)
    {
        failing.Check(SQLBindParameter(handle, parameter, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                       values[parameter - 1], 0, nullptr),
                      "SQLBindParameter");
    }
    failing.Check(SQLPrepare(handle,
                             reinterpret_cast<SQLCHAR*>(const_cast<char*>(
                                 "select ?, ?, region from sample_orders where order_id = ?")),
                             SQL_NTS),
                  "SQLPrepare");
    failing.Check(SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0),
                  "SQL_ATTR_PARAMSET_SIZE");
    // Nothing is open yet; the close comes before the failing execution.
    failing.Check(SQLFreeStmt(handle, SQL_CLOSE), "SQLFreeStmt(SQL_CLOSE)");
    // The server answers arrays of parameter sets with row counts only, so a select refuses them.
    ASSERT_EQ(SQLExecute(handle), SQL_ERROR);
    EXPECT_EQ(Pelta::Test::ReadDiagnostics(SQL_HANDLE_STMT, handle).at(0).state, "HYC00");
    // The columns the preparation described stay readable after the execution fails, through
    // SQLDescribeCol, the IRD and SQLNumResultCols.
    EXPECT_EQ(DescribedName(handle, 3), "region");
    EXPECT_EQ(FirstIrdRecord(handle, 3), "region");
    SQLSMALLINT columns = 0;
    failing.Check(SQLNumResultCols(handle, &columns), "SQLNumResultCols");
    EXPECT_EQ(columns, 3);
}

TEST_F(FetchEndToEndTest, ARowDescriptorSharedByTwoStatementsBindsWhereItBindsNow)
{
    SQLHDESC shared = SQL_NULL_HDESC;
    // An explicit descriptor, allocated on the connection, so it can serve more than one of its
    // statements.
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, m_connection.Handle(), &shared), SQL_SUCCESS);
    OdbcStatement first = m_connection.NewStatement();
    OdbcStatement second = m_connection.NewStatement();
    for (const OdbcStatement* statement : {&first, &second})
    {
        // Both statements take the same descriptor as their application row descriptor.
        statement->Check(SQLSetStmtAttr(statement->Handle(), SQL_ATTR_APP_ROW_DESC, shared, 0),
                         "SQL_ATTR_APP_ROW_DESC");
    }
    SQLINTEGER a = -1, b = -1;
    SQLLEN aLength = 0, bLength = 0;
    first.Check(SQLBindCol(first.Handle(), 1, SQL_C_SLONG, &a, 0, &aLength), "SQLBindCol(first)");
    first.Execute("select order_id from sample_orders order by region, order_id");
    ASSERT_EQ(first.Check(SQLFetch(first.Handle()), "SQLFetch(first)"), SQL_SUCCESS);
    // The first row by region and order_id is north, 1.
    EXPECT_EQ(a, 1);

    // The second statement rebinds the descriptor they share: the bindings live in the descriptor.
    second.Check(SQLFreeStmt(second.Handle(), SQL_UNBIND), "SQLFreeStmt(SQL_UNBIND)");
    second.Check(SQLBindCol(second.Handle(), 1, SQL_C_SLONG, &b, 0, &bLength), "SQLBindCol(second)");
    second.Execute("select order_id from sample_orders order by region desc, order_id");
    ASSERT_EQ(second.Check(SQLFetch(second.Handle()), "SQLFetch(second)"), SQL_SUCCESS);
    // By region descending, the first row is south, 1.
    EXPECT_EQ(b, 1);

    // Reset so that a write through the shared binding shows.
    b = -1;
    ASSERT_EQ(first.Check(SQLFetch(first.Handle()), "SQLFetch(first)"), SQL_SUCCESS);
    EXPECT_EQ(a, 1);
    // The first statement's next row, north 2, lands in b, where the descriptor binds now; a keeps
    // its earlier 1.
    EXPECT_EQ(b, 2);

    // Once the descriptor is freed, each statement fetches with its implicit row descriptor,
    // which binds nothing.
    ASSERT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, shared), SQL_SUCCESS);
    a = -1;
    b = -1;
    // Both still have rows left: the first its third, the second its second.
    ASSERT_EQ(first.Check(SQLFetch(first.Handle()), "SQLFetch(first)"), SQL_SUCCESS);
    ASSERT_EQ(second.Check(SQLFetch(second.Handle()), "SQLFetch(second)"), SQL_SUCCESS);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

TEST_F(FetchEndToEndTest, ANewLengthOfABoundBufferBoundsTheNextFetch)
{
    OdbcStatement statement = m_connection.NewStatement();
    const SQLHSTMT handle = statement.Handle();
    unsigned char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), 0xA5);
    SQLLEN length = 0;
    statement.Check(SQLBindCol(handle, 1, SQL_C_CHAR, buffer, sizeof buffer, &length), "SQLBindCol");
    // By amount descending: 99, then 10.5.
    statement.Execute("select amount from sample_orders order by amount desc");
    ASSERT_EQ(statement.Check(SQLFetch(handle), "SQLFetch"), SQL_SUCCESS);
    // The buffer has room for "99" and its terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "99");

    // The application now declares the buffer 4 bytes long: the next value's fraction is cut there.
    SQLHDESC ard = SQL_NULL_HDESC;
    statement.Check(SQLGetStmtAttr(handle, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr), "SQL_ATTR_APP_ROW_DESC");
    // The octet length set on record 1 of the ARD is the buffer length the next fetch uses.
    ASSERT_EQ(SQLSetDescField(ard, 1, SQL_DESC_OCTET_LENGTH, reinterpret_cast<SQLPOINTER>(4), 0), SQL_SUCCESS);
    std::fill(std::begin(buffer), std::end(buffer), 0xA5);
    // "10.5" needs 5 bytes with its terminator; 4 hold "10." and the terminator, and the cut falls
    // in the fraction, hence 01S07.
    ASSERT_EQ(SQLFetch(handle), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(Pelta::Test::ReadDiagnostics(SQL_HANDLE_STMT, handle).at(0).state, "01S07");
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "10.");
    // The indicator gives the full length of "10.5", not the 3 bytes written.
    EXPECT_EQ(length, 4);
    // Bytes past the new length keep the 0xA5 fill.
    EXPECT_TRUE(std::all_of(buffer + 4, std::end(buffer), [](unsigned char in_byte) { return in_byte == 0xA5; }));
}

} // namespace
