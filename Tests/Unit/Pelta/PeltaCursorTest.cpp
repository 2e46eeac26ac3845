// Fetching and SQLGetData through the ODBC layer's statements over the real back end, against the
// test server: every column type of the sample tables into its default C type, SQL_C_CHAR and
// SQL_C_WCHAR; long text in pieces; rowsets bound column-wise and row-wise; the errors a cursor
// reports.

#include "Support/orvik_wstring.h"

#include "Unit/ODBC/Counted.h"
#include "Unit/ODBC/DiagnosticsTestSupport.h"
#include "Unit/Pelta/PeltaOdbcTest.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Orvik::ODBC::Statement;
using Orvik::Testing::Counted;
using Orvik::Support::orvik_wstring;
using Pelta::Test::TestServerOptions;

namespace {

// Fixture for the cursor tests. The suite starts the server with sampleData so the sample_* tables
// exist, and every test begins connected.
class PeltaCursorTest : public Pelta::Test::PeltaOdbcTest
{
protected:
    static void SetUpTestSuite()
    {
        TestServerOptions options;
        options.sampleData = true;
        StartServer(options);
    }

    PeltaCursorTest() { Connect(); }

    /// A statement that executed in_sql directly.
    Statement& Execute(const std::string& in_sql)
    {
        // The SQL is converted to UTF-16 for the wide call; SQL_NTS works because a std::u16string
        // keeps a null after its content.
        Statement& statement = NewStatement();
        std::u16string text = orvik_wstring(in_sql).GetAsWString();
        EXPECT_EQ("OK", Outcome(statement, statement.SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS)))
            << in_sql;
        // A failed execution is recorded together with its SQL, but the statement is still
        // returned, so the test goes on and reports its later checks too.
        return statement;
    }

    /// "OK", "INFO", "NO_DATA" or "ERROR", followed by the SQLSTATEs of the records.
    static std::string Outcome(Statement& io_statement, SQLRETURN in_result)
    {
        // Any other return code is written as its number; with two records the result reads like
        // "INFO 22003 22003".
        const std::string outcome = in_result == SQL_SUCCESS             ? "OK"
                                    : in_result == SQL_SUCCESS_WITH_INFO ? "INFO"
                                    : in_result == SQL_NO_DATA           ? "NO_DATA"
                                    : in_result == SQL_ERROR             ? "ERROR"
                                                                         : std::to_string(in_result);
        return outcome + Orvik::Testing::RecordStates(io_statement.GetDiagManager());
    }
};

/// The current row's value as SQLGetData gives it in C type in_cType, as text: "NULL", the text
/// of character data (wide text as UTF-8), numbers in decimal, timestamps in the ODBC form.
std::string GetValue(Statement& io_statement, SQLSMALLINT in_cType, SQLSMALLINT in_shownAs)
{
    // 8-byte alignment lets the number and timestamp casts below read aligned memory. 16384 bytes
    // holds the 5000-character sample string as UTF-16 (10000 bytes) plus its terminator.
    alignas(8) char buffer[16384] = {};
    SQLLEN length = 0;
    const SQLRETURN result = Counted(io_statement)->SQLGetData(1, in_cType, buffer, sizeof(buffer), &length);
    // From here the buffer is decoded as in_shownAs. When SQLGetData was given SQL_C_DEFAULT, the
    // driver chose the type, and the caller passes the type it expects from DefaultCType.
    in_cType = in_shownAs;
    // Anything but SQL_SUCCESS is returned as a number, including SQL_SUCCESS_WITH_INFO for a
    // value that was cut, so truncation shows up in the compared text.
    if (result != SQL_SUCCESS)
    {
        return "returned " + std::to_string(result);
    }
    if (length == SQL_NULL_DATA)
    {
        return "NULL";
    }
    char text[64] = {};
    switch (in_cType)
    {
    case SQL_C_CHAR:
        // The length is in bytes without the terminator; for SQL_C_WCHAR it counts UTF-16LE bytes,
        // which orvik_wstring converts.
        return std::string(buffer, static_cast<size_t>(length));
    case SQL_C_WCHAR:
        return orvik_wstring(buffer, static_cast<int32_t>(length), Orvik::Support::ENC_UTF16_LE).GetAsUTF8();
    case SQL_C_STINYINT:
        return std::to_string(*reinterpret_cast<int8_t*>(buffer));
    case SQL_C_BIT:
        return std::to_string(*reinterpret_cast<uint8_t*>(buffer));
    case SQL_C_SSHORT:
        return std::to_string(*reinterpret_cast<int16_t*>(buffer));
    case SQL_C_SLONG:
        return std::to_string(*reinterpret_cast<int32_t*>(buffer));
    case SQL_C_SBIGINT:
        return std::to_string(*reinterpret_cast<int64_t*>(buffer));
    case SQL_C_FLOAT:
        // 9 significant digits print any float so that it reads back exactly, and 17 do the same
        // for any double, for example "3.1415926535897931".
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(*reinterpret_cast<float*>(buffer)));
        return text;
    case SQL_C_DOUBLE:
        std::snprintf(text, sizeof(text), "%.17g", *reinterpret_cast<double*>(buffer));
        return text;
    case SQL_C_TYPE_TIMESTAMP:
    {
        const auto* value = reinterpret_cast<SQL_TIMESTAMP_STRUCT*>(buffer);
        // The fraction is in nanoseconds, hence nine digits; 1.5 seconds prints as
        // "00:00:01.500000000".
        std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02u:%02u:%02u.%09u", value->year, value->month, value->day,
                      value->hour, value->minute, value->second, value->fraction);
        return text;
    }
    default:
        return "unexpected C type " + std::to_string(in_cType);
    }
}

/// The default C type of the back end's SQL types.
SQLSMALLINT DefaultCType(SQLLEN in_sqlType)
{
    // Every SQL type not listed, including SQL_WVARCHAR, maps to SQL_C_WCHAR.
    switch (in_sqlType)
    {
    case SQL_TINYINT:
        return SQL_C_STINYINT;
    case SQL_BIT:
        return SQL_C_BIT;
    case SQL_DOUBLE:
        return SQL_C_DOUBLE;
    case SQL_REAL:
        return SQL_C_FLOAT;
    case SQL_SMALLINT:
        return SQL_C_SSHORT;
    case SQL_INTEGER:
        return SQL_C_SLONG;
    case SQL_BIGINT:
        return SQL_C_SBIGINT;
    case SQL_TYPE_TIMESTAMP:
        return SQL_C_TYPE_TIMESTAMP;
    default:
        return SQL_C_WCHAR;
    }
}

/// A long value as its first characters and its length.
std::string Shorten(const std::string& in_value)
{
    // A value of 40 characters or fewer stays whole; the 5000-character string becomes
    // "xxx...(5000)".
    return in_value.size() > 40 ? in_value.substr(0, 3) + "...(" + std::to_string(in_value.size()) + ")" : in_value;
}

TEST_F(PeltaCursorTest, EveryColumnTypeComesInItsDefaultCTypeAndAsNarrowAndWideText)
{
    struct Case
    {
        const char* m_table;
        SQLLEN m_sqlType;
        const char* m_byDefault;
        const char* m_asText;
    };
    // Each table's values are listed in id order, once as the default C type gives them and once
    // as text. Narrow and wide text share m_asText. The forms differ for doubles (16 digits as
    // text against 17 from %.17g) and for timestamps, where text drops a zero fraction and keeps
    // six digits.
    const Case cases[] = {
        {"byte", SQL_TINYINT, "127 | -128 | 0 | NULL", "127 | -128 | 0 | NULL"},
        {"boolean", SQL_BIT, "1 | 0 | NULL", "1 | 0 | NULL"},
        {"string", SQL_WVARCHAR, "abc |  | h\xC3\xA9llo | \xF0\x9F\x98\x80 | 007 | xxx...(5000) | NULL",
         "abc |  | h\xC3\xA9llo | \xF0\x9F\x98\x80 | 007 | xxx...(5000) | NULL"},
        {"ip", SQL_WVARCHAR, "127.0.0.1 | ::1 | NULL", "127.0.0.1 | ::1 | NULL"},
        {"double", SQL_DOUBLE, "3.1415926535897931 | 0 | 1e+308 | 42 | NULL", "3.141592653589793 | 0 | 1e+308 | 42 | NULL"},
        {"float", SQL_REAL, "1.5 | 3.40282347e+38 | NULL", "1.5 | 3.4028235e+038 | NULL"},
        {"short", SQL_SMALLINT, "32767 | -32768 | NULL", "32767 | -32768 | NULL"},
        {"integer", SQL_INTEGER, "2147483647 | -2147483648 | NULL", "2147483647 | -2147483648 | NULL"},
        {"long", SQL_BIGINT, "9223372036854775807 | -9223372036854775808 | NULL",
         "9223372036854775807 | -9223372036854775808 | NULL"},
        {"timestamp", SQL_TYPE_TIMESTAMP,
         "1970-01-01 00:00:00.000000000 | 1970-01-01 00:00:01.500000000 | 1969-12-31 23:59:59.999000000 | "
         "1969-12-31 23:59:59.000000000 | 2000-02-29 00:00:00.000000000 | 3001-01-01 21:00:00.000000000 | "
         "1601-01-01 00:00:00.000000000 | NULL",
         "1970-01-01 00:00:00 | 1970-01-01 00:00:01.500000 | 1969-12-31 23:59:59.999000 | 1969-12-31 23:59:59 | "
         "2000-02-29 00:00:00 | 3001-01-01 21:00:00 | 1601-01-01 00:00:00 | NULL"},
        {"object", SQL_WVARCHAR, "{\"a\":1,\"b\":\"x\"} | {} | NULL", "{\"a\":1,\"b\":\"x\"} | {} | NULL"},
        {"geo_point", SQL_WVARCHAR, "[9.74,47.41] | NULL", "[9.74,47.41] | NULL"},
        {"array_string", SQL_WVARCHAR, "[\"a\",\"b\"] | [] | NULL", "[\"a\",\"b\"] | [] | NULL"},
        {"array_integer", SQL_WVARCHAR, "[1,2] | NULL", "[1,2] | NULL"},
        {"set", SQL_WVARCHAR, "[\"x\",\"y\"] | NULL", "[\"x\",\"y\"] | NULL"},
    };
    for (const Case& test : cases)
    {
        const std::string sql = std::string("select value from sample_") + test.m_table + " order by id";
        // The query runs again for each C type because this forward-only cursor cannot go back;
        // the next test shows SQL_FETCH_PRIOR refused with HY106.
        for (SQLSMALLINT cType : {SQL_C_DEFAULT, SQL_C_CHAR, SQL_C_WCHAR})
        {
            Statement& statement = Execute(sql);
            SQLLEN sqlType = 0;
            statement.SQLColAttributeW(1, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &sqlType);
            EXPECT_EQ(test.m_sqlType, sqlType) << test.m_table;
            std::string values;
            // The loop ends at SQL_NO_DATA, or at the first fetch that is not a plain success.
            while (Counted(statement)->SQLFetch() == SQL_SUCCESS)
            {
                const SQLSMALLINT shownAs = cType == SQL_C_DEFAULT ? DefaultCType(sqlType) : cType;
                values += (values.empty() ? "" : " | ") + Shorten(GetValue(statement, cType, shownAs));
            }
            EXPECT_EQ(cType == SQL_C_DEFAULT ? test.m_byDefault : test.m_asText, values) << test.m_table << " as " << cType;
        }
    }
}

/// SQLGetData of column 1 until it answers something else than success: each piece as
/// "<characters>/<length>" ("+" after a cut piece), then "NO_DATA" or the outcome.
std::string ReadPieces(Statement& io_statement, SQLSMALLINT in_cType, SQLLEN in_bufferLength)
{
    std::string transcript;
    for (int call = 0; call < 20; ++call)
    {
        // Two extra zero bytes past in_bufferLength mean that even a full wide piece is followed
        // by a UTF-16 terminator. The limit of 20 calls ends the transcript with "..." if the data
        // never runs out.
        std::vector<char> buffer(static_cast<size_t>(in_bufferLength) + 2, '\0');
        SQLLEN length = 0;
        const SQLRETURN result =
            Counted(io_statement)->SQLGetData(1, in_cType, buffer.data(), in_bufferLength, &length);
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO)
        {
            return transcript + (result == SQL_NO_DATA ? "NO_DATA" : "returned " + std::to_string(result));
        }
        // The text is read up to its terminator rather than by length, because a cut piece reports
        // SQL_NO_TOTAL (-4), as the "/-4+" entries show.
        const std::string text = in_cType == SQL_C_WCHAR
                                     ? orvik_wstring(reinterpret_cast<const char16_t*>(buffer.data())).GetAsUTF8()
                                     : std::string(buffer.data());
        transcript += Shorten(text) + "/" + std::to_string(length) + (result == SQL_SUCCESS_WITH_INFO ? "+ " : " ");
    }
    return transcript + "...";
}

TEST_F(PeltaCursorTest, LongAndWideTextComesInPiecesEndingWithNoData)
{
    struct Case
    {
        int64_t m_id;
        SQLSMALLINT m_cType;
        SQLLEN m_bufferLength;
        const char* m_transcript;
    };
    // With 2001 bytes of SQL_C_CHAR, each piece of the 5000-character string holds 2000 characters
    // plus a terminator: 2000, then 2000, then 1000, and only the last piece has a length. 4002
    // wide bytes hold 2000 UTF-16 units, and the last piece is 2000 bytes for 1000 characters. In
    // 4 bytes, "hé" takes 3 bytes of UTF-8 plus the null. In 6 wide bytes, the emoji's surrogate
    // pair (4 bytes) fits exactly.
    const Case cases[] = {
        {6, SQL_C_CHAR, 2001, "xxx...(2000)/-4+ xxx...(2000)/-4+ xxx...(1000)/1000 NO_DATA"},
        {6, SQL_C_WCHAR, 4002, "xxx...(2000)/-4+ xxx...(2000)/-4+ xxx...(1000)/2000 NO_DATA"},
        {3, SQL_C_CHAR, 4, "h\xC3\xA9/-4+ llo/3 NO_DATA"},
        {3, SQL_C_WCHAR, 6, "h\xC3\xA9/-4+ ll/-4+ o/2 NO_DATA"},
        {4, SQL_C_WCHAR, 6, "\xF0\x9F\x98\x80/4 NO_DATA"},
        {7, SQL_C_CHAR, 4, "NO_DATA"},
    };
    for (const Case& test : cases)
    {
        Statement& statement = Execute("select value from sample_string where id = " + std::to_string(test.m_id));
        ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLFetch());
        if (test.m_id == 7)
        {
            // NULL comes once, to the indicator; then the column is read.
            SQLLEN indicator = 0;
            char buffer[4];
            // The NULL is read once, into the indicator. After that, ReadPieces finds the column
            // used up and gets SQL_NO_DATA straight away.
            EXPECT_EQ(SQL_SUCCESS, Counted(statement)->SQLGetData(1, SQL_C_CHAR, buffer, sizeof(buffer), &indicator));
            EXPECT_EQ(SQL_NULL_DATA, indicator);
        }
        EXPECT_EQ(test.m_transcript, ReadPieces(statement, test.m_cType, test.m_bufferLength)) << test.m_id;
    }
}

TEST_F(PeltaCursorTest, RowsetsAreBoundColumnWiseWithStatusesAndRowsFetched)
{
    Statement& statement = Execute("select value, id from sample_integer order by id");
    // 99 is not a valid row status, so any entry the driver leaves untouched shows up in the
    // comparison.
    SQLUSMALLINT statuses[5] = {99, 99, 99, 99, 99};
    SQLULEN fetched = 0;
    int32_t values[5] = {};
    SQLLEN indicators[5] = {};
    int64_t ids[5] = {};
    // The rowset asks for 5 rows but the table has 3, so 3 are fetched and the last two statuses
    // read SQL_ROW_NOROW (3).
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(5), 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_STATUS_PTR, statuses, 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    statement.SQLBindCol(1, SQL_C_SLONG, values, 0, indicators);
    // ids has no indicator array; the id column is never NULL in this data.
    statement.SQLBindCol(2, SQL_C_SBIGINT, ids, 0, nullptr);
    EXPECT_EQ("OK", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(3u, fetched);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{0, 0, 0, 3, 3}), std::vector<SQLUSMALLINT>(statuses, statuses + 5));
    EXPECT_EQ(INT32_MAX, values[0]);
    EXPECT_EQ(INT32_MIN, values[1]);
    // Row 3's value is NULL and lands in its indicator, while its id still arrives as 3.
    EXPECT_EQ(SQL_NULL_DATA, indicators[2]);
    EXPECT_EQ(3, ids[2]);
    SQLULEN rowNumber = 0;
    statement.SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &rowNumber, 0, nullptr);
    // SQL_ATTR_ROW_NUMBER is the first row of the rowset, not the last one fetched.
    EXPECT_EQ(1u, rowNumber);
    EXPECT_EQ("NO_DATA", Outcome(statement, Counted(statement)->SQLFetch()));
    // The fetch past the end sets the rows-fetched count back to 0.
    EXPECT_EQ(0u, fetched);
}

TEST_F(PeltaCursorTest, RowsetsAreBoundRowWiseAfterTheBindOffset)
{
    struct Row
    {
        char m_region[8];
        SQLLEN m_regionLength;
        int32_t m_orderId;
        double m_amount;
        SQLLEN m_amountLength;
    };
    Statement& statement = Execute("select region, order_id, amount from sample_orders order by region, order_id");
    Row rows[4] = {};
    // Bindings are made at rows[0], and an offset of one Row shifts them to rows[1..3], so rows[0]
    // stays zeroed, as the first two checks show.
    SQLLEN offset = sizeof(Row);
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
    // A bind type equal to sizeof(Row) makes each next row of the rowset start one struct further
    // on.
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, 0);
    statement.SQLBindCol(1, SQL_C_CHAR, rows[0].m_region, sizeof(rows[0].m_region), &rows[0].m_regionLength);
    statement.SQLBindCol(2, SQL_C_SLONG, &rows[0].m_orderId, 0, nullptr);
    statement.SQLBindCol(3, SQL_C_DOUBLE, &rows[0].m_amount, 0, &rows[0].m_amountLength);
    EXPECT_EQ("OK", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(std::string(), rows[0].m_region);
    EXPECT_EQ(0, rows[0].m_orderId);
    EXPECT_EQ("north", std::string(rows[1].m_region));
    EXPECT_EQ(5, rows[1].m_regionLength);
    EXPECT_EQ(2, rows[2].m_orderId);
    EXPECT_EQ(99.0, rows[2].m_amount);
    EXPECT_EQ("south", std::string(rows[3].m_region));
    EXPECT_EQ(5.25, rows[3].m_amount);
    // The length of a double column is sizeof(double), 8.
    EXPECT_EQ(8, rows[3].m_amountLength);
}

TEST_F(PeltaCursorTest, ValuesThatDoNotFitMarkTheirRows)
{
    Statement& statement = Execute("select value from sample_long order by id");
    SQLUSMALLINT statuses[3] = {};
    int32_t values[3] = {};
    SQLLEN indicators[3] = {};
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_STATUS_PTR, statuses, 0);
    statement.SQLBindCol(1, SQL_C_SLONG, values, 0, indicators);
    // The first two values do not fit SQL_C_SLONG and get SQL_ROW_ERROR (5), each with its own
    // 22003. The NULL row still succeeds, so the fetch as a whole returns INFO.
    EXPECT_EQ("INFO 22003 22003", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ((std::vector<SQLUSMALLINT>{5, 5, 0}), std::vector<SQLUSMALLINT>(statuses, statuses + 3));
    EXPECT_EQ(SQL_NULL_DATA, indicators[2]);

    Statement& notNull = Execute("select value from sample_long where value is not null order by id");
    notNull.SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
    notNull.SQLBindCol(1, SQL_C_SLONG, values, 0, indicators);
    // Without the NULL row, no row of the rowset succeeds, and the same fetch returns ERROR.
    EXPECT_EQ("ERROR 22003 22003", Outcome(notNull, Counted(notNull)->SQLFetch()));
}

TEST_F(PeltaCursorTest, TheCursorRefusesWhatItCannotDo)
{
    Statement& statement = Execute("select id, value, id from sample_integer order by id");
    int32_t value = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ("ERROR HY106", Outcome(statement, Counted(statement)->SQLFetchScroll(SQL_FETCH_PRIOR, 0)));
    Counted(statement)->SQLFetch();
    Counted(statement)->SQLFetch();
    Counted(statement)->SQLFetch();
    // The third row's value is NULL. Without an indicator pointer, SQLGetData fails with 22002,
    // and the column can still be read afterwards.
    EXPECT_EQ("ERROR 22002", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_SLONG, &value, 0, nullptr)));
    EXPECT_EQ("OK", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_SLONG, &value, 0, &indicator)));
    EXPECT_EQ(SQL_NULL_DATA, indicator);
    // Column 1 comes before column 2, which has already been read, so going back is refused with
    // 07009.
    EXPECT_EQ("ERROR 07009", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_SLONG, &value, 0, &indicator)));
    // Column 3 comes after column 2 and may be read; it holds the row's id, 3.
    EXPECT_EQ("OK", Outcome(statement, Counted(statement)->SQLGetData(3, SQL_C_SLONG, &value, 0, nullptr)));
    EXPECT_EQ(3, value);
    SQLULEN rowNumber = 0;
    statement.SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &rowNumber, 0, nullptr);
    EXPECT_EQ(3u, rowNumber);

    Statement& rowsets = Execute("select value from sample_integer order by id");
    rowsets.SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0);
    Counted(rowsets)->SQLFetch();
    // With a rowset of 2 rows, SQLGetData is refused with HY109.
    EXPECT_EQ("ERROR HY109", Outcome(rowsets, Counted(rowsets)->SQLGetData(1, SQL_C_SLONG, &value, 0, &indicator)));
}

} // namespace
