// Parameters through the ODBC layer over the real back end, against the test server: arrays
// sent as one bulk request with the statuses the server reports, every C type's value as the
// JSON value of its request, and data at execution, which the back end refuses, leaving the
// statement where it came from.

#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/States/StatementState.h"

#include "Unit/ODBC/Counted.h"
#include "Unit/Pelta/PeltaOdbcTest.h"
#include "Unit/Pelta/PeltaTestSupport.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using Orvik::ODBC::Statement;
using Orvik::Testing::Counted;
using Orvik::Support::orvik_wstring;

namespace {

class PeltaParameterTest : public Pelta::Test::PeltaOdbcTest
{
protected:
    // The server is started once for the whole suite, while each test gets its own reset and
    // connection from the constructor.
    static void SetUpTestSuite() { StartServer(); }

    PeltaParameterTest()
    {
        // The shared server is reset before each test connects, so tables and logged requests from
        // earlier tests do not show up here. EXPECT rather than ASSERT lets the test go on after a
        // failed reset.
        EXPECT_EQ(200, s_server->Control("POST", "/reset", "{\"data\":true}").status);
        Connect();
    }

    /// "<SQLSTATEs or the return code's name> S<state>", then " <message>" of the first record.
    static std::string Outcome(Statement& io_statement, SQLRETURN in_result)
    {
        // Only these four return codes get names. Any other code leaves the string empty, so the
        // first SQLSTATE starts it without a leading space, as in "HY000 S1 ...".
        std::string outcome = in_result == SQL_SUCCESS ? "OK"
            : in_result == SQL_NO_DATA                 ? "NO_DATA"
            : in_result == SQL_NEED_DATA               ? "NEED_DATA"
            : in_result == SQL_SUCCESS_WITH_INFO       ? "INFO"
                                                       : "";
        Orvik::ODBC::DiagManager& diagnostics = io_statement.GetDiagManager();
        // Only the first record's message is kept. With no records it stays empty, and the outcome
        // then ends at the state, as in "OK S4".
        SQLWCHAR message[512] = {};
        for (SQLSMALLINT number = 1; number <= diagnostics.GetRecordCount(); ++number)
        {
            SQLWCHAR state[6] = {};
            // Later records pass nullptr for the message, so they add only their SQLSTATEs.
            diagnostics.SQLGetDiagRec(number, state, nullptr, number == 1 ? message : nullptr, 512, nullptr);
            outcome += (outcome.empty() ? "" : " ") + Text(state);
        }
        // The state number follows the SQLSTATEs: "OK S4" is a success that leaves the statement
        // in state 4.
        outcome += " S" + std::to_string(io_statement.GetState().GetStateNumber());
        return message[0] != 0 ? outcome + " " + Text(message) : outcome;
    }

    static std::string Text(const SQLWCHAR* in_text)
    {
        // SQLWCHAR is read as char16_t, which relies on both being 16-bit units.
        return orvik_wstring(reinterpret_cast<const char16_t*>(in_text)).GetAsUTF8();
    }

    static SQLRETURN ExecDirect(Statement& io_statement, const std::string& in_text)
    {
        // The converted text lives in a local for the whole call, so the pointer given to the
        // driver stays valid. &text[0] gives the non-const pointer that SQLExecDirectW takes.
        std::u16string text = orvik_wstring(in_text).GetAsWString();
        return io_statement.SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS);
    }

    static SQLRETURN Prepare(Statement& io_statement, const std::string& in_text)
    {
        std::u16string text = orvik_wstring(in_text).GetAsWString();
        return io_statement.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS);
    }

    /// The body of the last statement request the server logged.
    static std::string LastStatementBody()
    {
        std::string body;
        // The whole log is walked and the last match wins. Requests of other kinds, such as
        // probes, are skipped, and an empty result means no statement or bulk request was logged.
        for (const Pelta::Test::LoggedRequest& request : Pelta::Test::ReadRequestLog(*s_server))
        {
            if (request.kind == "statement" || request.kind == "bulk")
            {
                // The kind prefix lets a test tell a "bulk" request from a "statement" request.
                body = request.kind + " " + request.body;
            }
        }
        return body;
    }
};

// Four bound sets, one marked ignore, go as one bulk request carrying three. The row count, the
// per-set statuses and the processed count all follow from that request. A server failure of its
// second sent set then shows up on the application's second set. A set size of 1 sends plain
// arguments taken from the first array elements.
TEST_F(PeltaParameterTest, AnArrayIsOneBulkRequestAndItsStatusesAreTheServers)
{
    Statement& statement = NewStatement();
    ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, "create table t (id integer, name string)"));
    SQLINTEGER ids[4] = {1, 2, 3, 4};
    // Each name has 8 bytes. The buffer length sizeof(names[0]) is the stride between sets, and
    // the SQL_NTS lengths end each name at its null.
    char names[4][8] = {"a", "b/c", "x", "d"};
    SQLLEN nameLengths[4] = {SQL_NTS, SQL_NTS, SQL_NTS, SQL_NTS};
    // The third set is ignored, so {3, "x"} is never sent.
    SQLUSMALLINT operations[4] = {SQL_PARAM_PROCEED, SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED};
    SQLUSMALLINT statuses[4] = {};
    SQLULEN processed = 0;
    // The set count is passed as the pointer value itself.
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(4), 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAM_OPERATION_PTR, operations, 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAM_STATUS_PTR, statuses, 0);
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
    statement.SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, nullptr);
    // A column size of 7 leaves the eighth byte of each row for the terminator.
    statement.SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 7, 0, names, sizeof(names[0]), nameLengths);

    EXPECT_EQ("OK S4", Outcome(statement, ExecDirect(statement, "insert into t values (?, ?)")));
    // The slash in "b/c" arrives escaped as \/, and only three of the four sets appear.
    EXPECT_EQ("bulk {\"stmt\":\"insert into t values (?, ?)\", \"bulk_args\":[[1, \"a\"], [2, \"b\\/c\"], [4, \"d\"]]}",
              LastStatementBody());
    SQLLEN rows = 0;
    statement.SQLRowCount(&rows);
    EXPECT_EQ(3, rows);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS}),
              std::vector<SQLUSMALLINT>(statuses, statuses + 4));
    // Processed counts all four sets, the ignored one included, while only three reached the
    // server.
    EXPECT_EQ(4u, processed);

    // The server fails the second set it is sent: that set is the application's second.
    Pelta::Test::AddFault(*s_server, "{\"stmt_regex\": \"insert\", \"bulk_fail\": [1]}");
    // The statement drops to state 1 and the message gives the failed count (1) and the rows the
    // other two sets changed (2).
    EXPECT_EQ("HY000 S1 [Pelta][Pelta] (7) 1 parameter set(s) failed on the server; the other sets affected 2 row(s).",
              Outcome(statement, ExecDirect(statement, "insert into t values (?, ?)")));
    EXPECT_EQ((std::vector<SQLUSMALLINT>{SQL_PARAM_SUCCESS, SQL_PARAM_ERROR, SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS}),
              std::vector<SQLUSMALLINT>(statuses, statuses + 4));
    // Processed is 3 here against 4 in the successful run above.
    EXPECT_EQ(3u, processed);

    // A single set goes as plain arguments; an update of no row has no data.
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    // The update gets name = 1 and id = "a". No row has id "a", so it changes nothing and returns
    // NO_DATA.
    EXPECT_EQ("NO_DATA S4", Outcome(statement, ExecDirect(statement, "update t set name = ? where id = ?")));
    EXPECT_EQ("statement {\"stmt\":\"update t set name = ? where id = ?\", \"args\":[1, \"a\"]}", LastStatementBody());
}

// Each case binds one raw byte buffer under a C type and an SQL type. The test then checks the
// exact JSON argument the server logged and the start of the outcome.
TEST_F(PeltaParameterTest, EveryCTypeReachesTheServerAsItsJsonValue)
{
    // 1970-01-01 00:00:01 plus a fraction of 500000000 nanoseconds is 1500 ms after the epoch, the
    // "1500" expected below.
    SQL_TIMESTAMP_STRUCT timestamp = {1970, 1, 1, 0, 0, 1, 500000000};
    // One day after the epoch is 86400000 ms.
    SQL_DATE_STRUCT date = {1970, 1, 2};
    // Without a scale set in the APD, a numeric structure is read at the parameter's scale.
    SQL_NUMERIC_STRUCT numeric = {5, 0, 1, {125}};
    const std::u16string wide = u"\u00e9\u00e8";
    struct Case
    {
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        std::string m_bytes;
        SQLLEN m_length;
        const char* m_json;
        // Most cases expect this prefix; a case overrides it only where the server refuses the
        // value.
        const char* m_outcome = "OK S5";
    };
    // Copies a value's in-memory bytes, so every case can hold its buffer as a std::string.
    const auto bytesOf = [](const auto& in_value) {
        return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
    };
    // The wide case takes 6 bytes, two UTF-16 units plus the terminator, which arrive as UTF-8 é
    // and è. The SQL_NULL_DATA case sends null whatever bytes it holds.
    const Case cases[] = {
        {SQL_C_SLONG, SQL_INTEGER, bytesOf(SQLINTEGER{-42}), 0, "-42"},
        {SQL_C_ULONG, SQL_INTEGER, bytesOf(SQLUINTEGER{4000000000U}), 0, "4000000000"},
        {SQL_C_SSHORT, SQL_SMALLINT, bytesOf(SQLSMALLINT{-7}), 0, "-7"},
        {SQL_C_USHORT, SQL_SMALLINT, bytesOf(SQLUSMALLINT{60000}), 0, "60000"},
        {SQL_C_STINYINT, SQL_TINYINT, bytesOf(SQLSCHAR{-3}), 0, "-3"},
        {SQL_C_TINYINT, SQL_TINYINT, bytesOf(SQLSCHAR{-4}), 0, "-4"},
        {SQL_C_UTINYINT, SQL_TINYINT, bytesOf(SQLCHAR{200}), 0, "200"},
        {SQL_C_SBIGINT, SQL_BIGINT, bytesOf(SQLBIGINT{-9007199254740993LL}), 0, "-9007199254740993"},
        // The server's store holds no integer this large, but the request carries it.
        {SQL_C_UBIGINT, SQL_BIGINT, bytesOf(SQLUBIGINT{18446744073709551615ULL}), 0, "18446744073709551615", "42000 S1"},
        {SQL_C_DOUBLE, SQL_DOUBLE, bytesOf(1.5), 0, "1.5"},
        {SQL_C_FLOAT, SQL_REAL, bytesOf(0.25F), 0, "0.25"},
        {SQL_C_BIT, SQL_BIT, bytesOf(SQLCHAR{1}), 0, "true"},
        {SQL_C_CHAR, SQL_VARCHAR, "say \"hi\"", SQL_NTS, "\"say \\\"hi\\\"\""},
        {SQL_C_WCHAR, SQL_WVARCHAR, std::string(reinterpret_cast<const char*>(wide.c_str()), 6), SQL_NTS,
         "\"\xc3\xa9\xc3\xa8\""},
        {SQL_C_CHAR, SQL_INTEGER, "17", SQL_NTS, "17"},
        {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, bytesOf(timestamp), 0, "1500"},
        {SQL_C_TYPE_DATE, SQL_TYPE_TIMESTAMP, bytesOf(date), 0, "86400000"},
        {SQL_C_NUMERIC, SQL_DOUBLE, bytesOf(numeric), 0, "125.0"},
        {SQL_C_SLONG, SQL_INTEGER, bytesOf(SQLINTEGER{1}), SQL_NULL_DATA, "null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_json);
        Statement& statement = NewStatement();
        // Each iteration copies the bytes into its own buffer. std::string keeps a terminator past
        // size(), which the SQL_NTS cases rely on.
        std::string value = c.m_bytes;
        SQLLEN length = c.m_length;
        // Every case is bound with a column size of 10 and 1 decimal digit; the buffer length is
        // the byte count.
        statement.SQLBindParameter(1, SQL_PARAM_INPUT, c.m_cType, c.m_sqlType, 10, 1, &value[0],
                                   static_cast<SQLLEN>(value.size()), &length);
        const std::string outcome = Outcome(statement, ExecDirect(statement, "select ? as v"));
        // Only the prefix is compared, so the message after the state does not matter. The
        // unsigned 64-bit maximum, for example, must start "42000 S1".
        EXPECT_EQ(c.m_outcome, outcome.substr(0, std::strlen(c.m_outcome)));
        // The body is checked even for the refused case, because the request was sent and logged
        // before the server refused it.
        EXPECT_EQ(std::string("statement {\"stmt\":\"select ? as v\", \"args\":[") + c.m_json + "]}",
                  LastStatementBody());
    }
}

// Each double is sent alone, its JSON text checked and its value read back bit for bit. The same
// values then go through a bulk insert and come back equal.
TEST_F(PeltaParameterTest, FloatingPointValuesGoAsJsonFloatsAndComeBackAsTheSameDoubles)
{
    // Whole values too carry a fraction or an exponent: the server takes a number without
    // either for an integer, which would come back a long, lose the sign of zero or, beyond
    // 64 bits, be refused.
    struct Case
    {
        SQLSMALLINT m_sqlType;
        double m_value;
        const char* m_json;
    };
    const Case cases[] = {
        {SQL_DOUBLE, 100.0, "100.0"},
        {SQL_DOUBLE, -0.0, "-0.0"},
        {SQL_FLOAT, -71967849672252030976.0, "-7.196784967225203e+19"},
        {SQL_DOUBLE, 1e300, "1e+300"},
        {SQL_DOUBLE, 0.1, "0.1"},
        {SQL_DOUBLE, -2.5, "-2.5"},
        // A REAL is sent as the float the value becomes, in a float's digits.
        {SQL_REAL, 0.1, "0.1"},
        {SQL_REAL, 16777215.0, "16777215.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_json);
        Statement& statement = NewStatement();
        double value = c.m_value;
        // A buffer length of 0 and no length pointer fit a fixed-size double.
        statement.SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_DOUBLE, c.m_sqlType, 15, 0, &value, 0, nullptr);
        ASSERT_EQ("OK S5", Outcome(statement, ExecDirect(statement, "select ? as v")));
        EXPECT_EQ(std::string("statement {\"stmt\":\"select ? as v\", \"args\":[") + c.m_json + "]}",
                  LastStatementBody());
        SQLLEN type = 0;
        statement.SQLColAttributeW(1, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type);
        // Every case, REAL and FLOAT included, is described as SQL_DOUBLE.
        EXPECT_EQ(SQL_DOUBLE, type);
        ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLFetch());
        // The buffer starts at 1, a value no case sends, so a read that writes nothing cannot
        // pass.
        double read = 1;
        ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLGetData(1, SQL_C_DOUBLE, &read, sizeof(read), nullptr));
        // The server holds doubles: a REAL comes back as the double its float's digits name.
        const double sent = c.m_sqlType == SQL_REAL ? std::strtod(c.m_json, nullptr) : c.m_value;
        // memcmp compares bits, so -0.0 must come back with its sign; == would accept 0.0.
        EXPECT_EQ(0, std::memcmp(&sent, &read, sizeof(read))) << read;
    }

    // An array writes each value as a single set does.
    Statement& statement = NewStatement();
    ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, "create table t (id integer, v double)"));
    SQLINTEGER ids[] = {1, 2, 3, 4};
    double values[] = {100.0, -0.0, -71967849672252030976.0, 0.1};
    // std::size(ids) is 4, matching the four values.
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(std::size(ids)), 0);
    statement.SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, nullptr);
    statement.SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, values, 0, nullptr);
    EXPECT_EQ("OK S4", Outcome(statement, ExecDirect(statement, "insert into t values (?, ?)")));
    EXPECT_EQ("bulk {\"stmt\":\"insert into t values (?, ?)\", "
              "\"bulk_args\":[[1, 100.0], [2, -0.0], [3, -7.196784967225203e+19], [4, 0.1]]}",
              LastStatementBody());
    // The statement goes back to one set with no bound parameters before the select, which has no
    // markers.
    statement.SQLSetStmtAttrW(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    statement.SQLFreeStmt(SQL_RESET_PARAMS);
    ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, "select v from t order by id"));
    for (const double value : values)
    {
        ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLFetch());
        double read = 1;
        ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLGetData(1, SQL_C_DOUBLE, &read, sizeof(read), nullptr));
        // Equal, not the same bits: SQLite, which holds the test server's data, keeps no
        // negative zero.
        EXPECT_EQ(value, read);
    }
}

// Each case binds SQL_DATA_AT_EXEC, gets NEED_DATA, pushes a value and expects the driver's
// refusal. It then binds a plain value and runs the same statement again, which shows the
// statement went back to its earlier state.
TEST_F(PeltaParameterTest, DataAtExecutionIsRefusedAndTheStatementReturnsWhereItCameFrom)
{
    ASSERT_EQ(SQL_SUCCESS, ExecDirect(NewStatement(), "create table t (id integer, name string)"));
    // The refusal is compared with everything after the second bracket group of the message.
    const std::string refusal = " (27) PushParamData is not supported by the driver.";
    struct Case
    {
        bool m_isPrepared;
        const char* m_text;
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        // When SQLPutData succeeds, its outcome and that of the following SQLParamData are joined
        // with "|".
        std::string m_outcomes;
    };
    // Direct execution returns to S1, a prepared insert to S2 and a prepared select to S3. Text is
    // taken at SQLPutData (S10) and refused only at the SQLParamData after it.
    const Case cases[] = {
        // A number is pushed as it comes, text once it is complete.
        {false, "insert into t (id) values (?)", SQL_C_SLONG, SQL_INTEGER, "HY000 S1"},
        {true, "insert into t (id) values (?)", SQL_C_SLONG, SQL_INTEGER, "HY000 S2"},
        {true, "select * from t where id = ?", SQL_C_SLONG, SQL_INTEGER, "HY000 S3"},
        {false, "insert into t (name) values (?)", SQL_C_CHAR, SQL_VARCHAR, "OK S10|HY000 S1"},
        {true, "select * from t where name = ?", SQL_C_CHAR, SQL_VARCHAR, "OK S10|HY000 S3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        Statement& statement = NewStatement();
        SQLLEN length = SQL_DATA_AT_EXEC;
        // Only its address is bound. The value is never read, since SQLParamData is given nullptr.
        char token = 0;
        if (c.m_isPrepared)
        {
            ASSERT_EQ(SQL_SUCCESS, Prepare(statement, c.m_text));
        }
        statement.SQLBindParameter(1, SQL_PARAM_INPUT, c.m_cType, c.m_sqlType, 10, 0, &token, 0, &length);
        const SQLRETURN executed = c.m_isPrepared ? statement.SQLExecute() : ExecDirect(statement, c.m_text);
        ASSERT_EQ(SQL_NEED_DATA, executed);
        // The first SQLParamData picks the parameter that needs data and returns NEED_DATA again.
        ASSERT_EQ(SQL_NEED_DATA, statement.SQLParamData(nullptr));
        SQLINTEGER number = 5;
        char text[] = "five";
        // The number is pushed with its size, the text with SQL_NTS.
        const SQLRETURN put = c.m_cType == SQL_C_SLONG ? statement.SQLPutData(&number, sizeof(number))
                                                       : statement.SQLPutData(text, SQL_NTS);
        std::string outcomes = Outcome(statement, put);
        if (put == SQL_SUCCESS)
        {
            outcomes += "|" + Outcome(statement, statement.SQLParamData(nullptr));
        }
        // " [Pelta]" is 8 characters. Searching for "]" from message + 8 finds the end of the next
        // bracket group, and the tail after it should begin " (27)".
        const size_t message = outcomes.find(" [Pelta]");
        ASSERT_NE(std::string::npos, message) << outcomes;
        EXPECT_EQ(refusal, outcomes.substr(outcomes.find(']', message + 8) + 1));
        EXPECT_EQ(c.m_outcomes, outcomes.substr(0, message));
        // Back where it came from, the statement runs with a bound value.
        length = sizeof(number);
        statement.SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &length);
        const SQLRETURN again = c.m_isPrepared ? statement.SQLExecute() : ExecDirect(statement, c.m_text);
        // Either return passes, since the insert adds a row while the selects may find none.
        EXPECT_TRUE(again == SQL_SUCCESS || again == SQL_NO_DATA) << Outcome(statement, again);
    }
}

} // namespace
