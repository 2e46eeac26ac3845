// Connecting through the Driver Manager by data source and by library path, the information
// values the application reads, and diagnostics as the application sees them.

#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/NoDescriptorLeftRun.h"
#include "Integration/Support/OdbcConnection.h"
#include "Integration/Support/OdbcError.h"
#include "Integration/Support/OdbcProfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Pelta::Test::DiagRecord;
using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::OdbcConnection;
using Pelta::Test::OdbcError;
using Pelta::Test::OdbcStatement;
using Pelta::Test::ReadDiagnostics;
using Pelta::Test::TestServer;
using Pelta::Test::TextRow;

namespace {

// Each case opens a connection, compares the connection string the driver hands back as completed,
// and then runs one query, so a connect that completes the string but cannot reach the server
// still fails the case.
TEST(ConnectionEndToEndTest, ConnectsByDataSourceAndByLibraryPath)
{
    // The completed connection string the driver writes back: the data source alone, or the
    // keys given, upper-cased.
    const std::pair<std::string, std::string> cases[] = {
        {EndToEndEnvironment::DataSourceConnectionString(), "DSN=PeltaE2E;"},
        {EndToEndEnvironment::DriverConnectionString(EndToEndEnvironment::Server().Address()),
         std::string("DRIVER=") + PELTA_LIBRARY + ";SERVERS=" + EndToEndEnvironment::Server().Address() + ";"},
    };
    for (const auto& connect : cases)
    {
        SCOPED_TRACE(connect.first);
        // A failed connect surfaces here as an OdbcError, as the later tests catch it, which ends
        // the case with that error.
        OdbcConnection connection(connect.first);
        EXPECT_EQ(connection.CompletedConnectionString(), connect.second);
        // Row 1 of sample_integer holds 2147483647, the largest 32-bit integer, so the query
        // returns a fixed, known text value over either kind of connection.
        EXPECT_EQ(connection.NewStatement().Query("select value from sample_integer where id = 1"),
                  std::vector<TextRow>{{"2147483647"}});
    }
}

// A process that has taken every descriptor its limit allows, through the Driver Manager, with the
// driver-wide settings file there or not: by data source the driver cannot read the source's
// keys and says why, by driver the connect finds no socket; the execution on the open
// connection finds none either. Each keeps its record, and once the descriptors are back the
// same handles connect and execute.
TEST(ConnectionEndToEndTest, WithNoDescriptorLeftFailuresKeepTheirRecordsAndTheHandlesWorkAgain)
{
    // The live server's address goes into both the data source and the driver string, so a connect
    // can fail only because no descriptor is left, never because nothing listens.
    const std::string server = EndToEndEnvironment::Server().Address();
    // The profile is built from the installed-driver template and the driver library, with one
    // data source, Starved, whose Servers key names the live server.
    const Pelta::Test::OdbcProfile profile(PELTA_ODBCINST_TEMPLATE, PELTA_LIBRARY,
                                           {{"Starved", "Servers = " + server}});
    // Each pair holds a connection string and the text of the first record it must give. The
    // data-source text ends in the platform's strerror wording for EMFILE, so it matches whatever
    // words the C library uses for that errno.
    const std::pair<std::string, std::string> connects[] = {
        {"DSN=Starved", std::string("08001:[Pelta][ODBC] (9) Unable to establish a connection with the data source: "
                                    "the keys of data source Starved cannot be read from odbc.ini: ") +
                            std::strerror(EMFILE)},
        {"DRIVER={Pelta};Servers=" + server, Pelta::Test::NoServerAnsweredRecord(server)},
    };
    // The profile's own settings file is one case, and the second path plays the comment's missing
    // file, so the same two connects run with the file there and without it.
    const std::string settingsFiles[] = {profile.Variables().at("PELTA_REGISTRY_HKCU"),
                                         profile.Directory() + "/absent.reg"};
    for (const std::string& settings : settingsFiles)
    {
        // A fresh copy is taken on each pass, so the override changes only PELTA_REGISTRY_HKCU for
        // this run, and the profile's own variables stay as they were for the next pass.
        std::map<std::string, std::string> variables = profile.Variables();
        variables["PELTA_REGISTRY_HKCU"] = settings;
        for (const auto& connect : connects)
        {
            SCOPED_TRACE(connect.first + " with " + settings);
            // The helper program runs in "manager" mode with the connection string and these
            // variables. Its whole output must equal the starved-then-freed text built from the
            // expected record, so both the failure and the later reuse of the handles are checked
            // in one comparison.
            EXPECT_EQ(
                Pelta::Test::StarvedThenFreedOutput(connect.second),
                Pelta::Test::RunNoDescriptorLeft(PELTA_NO_DESCRIPTOR_PROGRAM, {"manager", connect.first}, variables));
        }
    }
}

// A driver string that names the library but no servers must be refused at connect time with
// SQL_ERROR and state 08001.
TEST(ConnectionEndToEndTest, MissingServerSettingIsRefused)
{
    try
    {
        OdbcConnection connection(std::string("DRIVER=") + PELTA_LIBRARY);
        // FAIL returns from the test at once. It is reached only if the constructor returned, that
        // is, if the connect succeeded.
        FAIL() << "connected without servers";
    }
    catch (const OdbcError& e)
    {
        EXPECT_EQ(e.Result(), SQL_ERROR);
        // ASSERT_FALSE stops the test before Records()[0] is indexed on an empty list.
        ASSERT_FALSE(e.Records().empty());
        EXPECT_EQ(e.Records()[0].state, "08001") << e.what();
    }
}

TEST(ConnectionEndToEndTest, AFailedConnectionSaysWhichSettingOrServerFailedAndWhy)
{
    const std::string live = EndToEndEnvironment::Server().Address();
    // Each case gives a connection string, the SQLSTATE of the first record, and a piece of text
    // that record's message must contain.
    const struct
    {
        std::string connectionString;
        const char* state;
        std::string message;
    } cases[] = {
        {EndToEndEnvironment::DriverConnectionString("127.0.0.1:1"), "08001",
         "None of the 1 configured server(s) answered. 127.0.0.1:1 failed with: [Pelta][Pelta] (1) The request to the "
         "server failed: Couldn't connect to server"},
        {EndToEndEnvironment::DriverConnectionString(live, "Timeout=abc"), "HY000",
         "The setting \"Timeout\" must be a whole number from 0 to 4294967295, not \"abc\"."},
        {EndToEndEnvironment::DriverConnectionString(live, "ReEntryTime=99999999999"), "HY000",
         "The setting \"ReEntryTime\" must be a whole number from 0 to 4294967295, not \"99999999999\"."},
        // A size beyond SQLINTEGER would be negative in SQLColumns and SQLGetTypeInfo.
        {EndToEndEnvironment::DriverConnectionString(live, "MaxColumnSize=2147483648"), "HY000",
         "The setting \"MaxColumnSize\" must be a whole number from 0 to 2147483647, not \"2147483648\"."},
    };
    // The four cases cover an unreachable port, a setting that is not a number, one above the
    // unsigned 32-bit bound 4294967295, and MaxColumnSize at 2147483648, one past its bound of
    // 2147483647.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.connectionString);
        try
        {
            OdbcConnection connection(c.connectionString);
            // ADD_FAILURE, unlike FAIL at the top of the file, lets the remaining cases run after
            // one of them connects by mistake.
            ADD_FAILURE() << "connected";
        }
        catch (const OdbcError& e)
        {
            ASSERT_FALSE(e.Records().empty());
            EXPECT_EQ(e.Records()[0].state, c.state);
            // The check uses find rather than equality because the record's message carries a
            // prefix in front of the expected text.
            EXPECT_NE(e.Records()[0].message.find(c.message), std::string::npos) << e.Records()[0].message;
        }
    }

    // A probe answered by an HTTP layer in trouble rather than the server says so.
    ASSERT_EQ(EndToEndEnvironment::Server()
                  .Control("POST", "/faults", R"({"method":"GET","reply":{"status":503,"body":"Service Unavailable"}})")
                  .status,
              200);
    // The fault answers GET requests, which is the probe, with status 503 and a body that is not
    // JSON. The connect must then fail with 08001 and name the failing server.
    try
    {
        OdbcConnection connection(EndToEndEnvironment::DriverConnectionString(live));
        ADD_FAILURE() << "connected";
    }
    catch (const OdbcError& e)
    {
        ASSERT_FALSE(e.Records().empty());
        EXPECT_EQ(e.Records()[0].state, "08001");
        // The expected text is the server address, then "failed with:", then the driver's own
        // numbered message, which quotes the reply body.
        EXPECT_NE(e.Records()[0].message.find(live + " failed with: [Pelta][Pelta] (37) The server answered with HTTP status "
                                                      "503 and a reply that is not JSON: \"Service Unavailable\""),
                  std::string::npos)
            << e.Records()[0].message;
    }

    // A blank after the one server, as a connection string easily has, is no part of its name.
    OdbcConnection connection(EndToEndEnvironment::DriverConnectionString(live + " "));
    // Row 1 of sample_short holds 32767. A row coming back shows that the address with the
    // trailing blank reached the server.
    EXPECT_EQ(connection.NewStatement().Query("select value from sample_short where id = 1"), std::vector<TextRow>{{"32767"}});
}

// The ODBC version comes from the driver. The DBMS name, version and server name must match the
// values the test environment declares for its server.
TEST(ConnectionEndToEndTest, InformationValuesFromTheDriverAndTheServersProbe)
{
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString());
    EXPECT_EQ(connection.GetInfoText(SQL_DRIVER_ODBC_VER), "03.80");
    EXPECT_EQ(connection.GetInfoText(SQL_DBMS_NAME), "Pelta");
    EXPECT_EQ(connection.GetInfoText(SQL_DBMS_VER), EndToEndEnvironment::VERSION_NUMBER);
    EXPECT_EQ(connection.GetInfoText(SQL_SERVER_NAME), EndToEndEnvironment::CLUSTER_NAME);

    // The wide form of the same value, its length in bytes.
    SQLWCHAR wide[64] = {};
    SQLSMALLINT length = 0;
    // SQLGetInfoW takes its buffer length in bytes, so sizeof wide passes 128 for 64 wide
    // characters.
    ASSERT_EQ(SQLGetInfoW(connection.Handle(), SQL_SERVER_NAME, wide, sizeof wide, &length), SQL_SUCCESS);
    // The cluster name is 20 ASCII characters, so the length told in bytes is 2 × 20 = 40.
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(2 * std::strlen(EndToEndEnvironment::CLUSTER_NAME)));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"pelta-e2e-cluster-01");
}

TEST(ConnectionEndToEndTest, LongInformationValueIntoSmallAnsiBuffer)
{
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString());
    // The '#' fill holds no zero byte, so the string check below passes only if the driver itself
    // wrote a terminator.
    char value[4] = {'#', '#', '#', '#'};
    SQLSMALLINT length = 0;
    // A 4-byte buffer holds 3 characters plus the terminator. The 20-character name is cut, so the
    // call returns SQL_SUCCESS_WITH_INFO.
    EXPECT_EQ(SQLGetInfo(connection.Handle(), SQL_SERVER_NAME, value, sizeof value, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(value, "pel");
    // The length told is the full 20, not the 3 that were written, so a client can size a second
    // buffer from it.
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::strlen(EndToEndEnvironment::CLUSTER_NAME)));
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_DBC, connection.Handle());
    ASSERT_FALSE(records.empty());
    // 01004 is the standard state for string data cut on the right, and the check reads the last
    // record the connection holds.
    EXPECT_EQ(records.back().state, "01004");
}

// Each test gets its own connection by data source. It is opened before the test body runs and
// closed after it.
class StatementDiagnosticsTest : public ::testing::Test
{
protected:
    OdbcConnection m_connection{EndToEndEnvironment::DataSourceConnectionString()};
};

/// SQL_DIAG_ROW_COUNT of the statement's header.
SQLLEN DiagnosticsRowCount(OdbcStatement& io_statement)
{
    // The -99 sentinel makes a call that writes nothing fail the comparison, instead of passing on
    // a leftover value.
    SQLLEN count = -99;
    // Record number 0 selects the diagnostic header. A buffer length of 0 is passed because the
    // row count is a fixed-size field.
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, io_statement.Handle(), 0, SQL_DIAG_ROW_COUNT, &count, 0, nullptr),
              SQL_SUCCESS);
    return count;
}

TEST_F(StatementDiagnosticsTest, ServerErrorReachesTheApplicationWithItsStateAndText)
{
    OdbcStatement statement = m_connection.NewStatement();
    // The statement names a missing table, so the server rejects it and the driver returns
    // SQL_ERROR.
    EXPECT_EQ(SQLExecDirect(statement.Handle(), (SQLCHAR*)"select * from no_such_table", SQL_NTS), SQL_ERROR);
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle());
    // Exactly one record must be present: the server's error, with no extra records added by the
    // driver.
    ASSERT_EQ(records.size(), 1u);
    // 42S02 is the standard state for a base table or view that is not found.
    EXPECT_EQ(records[0].state, "42S02");
    // The back end's message file gives the text around the server's code and message.
    EXPECT_NE(records[0].message.find("The server reported error 4041: "), std::string::npos) << records[0].message;
    EXPECT_NE(records[0].message.find("no_such_table"), std::string::npos) << records[0].message;

    // The statement is usable again afterwards.
    EXPECT_EQ(statement.Query("select value from sample_short where id = 2"), std::vector<TextRow>{{"-32768"}});
}

TEST_F(StatementDiagnosticsTest, AMisbehavingServerGivesAnErrorThatSaysWhatWentWrong)
{
    // Each fault spoils the next reply to its statement; the error comes from the execution or
    // from the fetch, and the same statement then runs on as usual.
    const struct
    {
        // Each case holds the fault (JSON matched against the statement text by stmt_regex), the
        // SQL that triggers it, and the expected state and message text.
        const char* fault;
        const char* sql;
        const char* state;
        // In the 502 case, the CR and LF of the body each show as one blank in the message:
        // "<html>\r\n<b>" is read back as "<html>  <b>".
        const char* message;
    } cases[] = {
        {R"({"stmt_regex":"9101","cut":true})", "select 9101", "08S01",
         "The connection to the server failed after the statement was sent, so the server may have run it: "
         "Transferred a partial file"},
        {R"({"stmt_regex":"9102","close":true})", "select 9102", "08S01",
         "The connection to the server failed after the statement was sent, so the server may have run it: "
         "Server returned nothing"},
        {R"({"stmt_regex":"9103","reply":{"status":502,"body":"<html>\r\n<b>Bad Gateway</b></html>"}})", "select 9103", "HY000",
         "The server answered with HTTP status 502 and a reply that is not JSON: \"<html>  <b>Bad Gateway</b></html>\""},
        {R"({"stmt_regex":"9104","reply":{"status":503,"body":""}})", "select 9104", "HY000",
         "The server answered with HTTP status 503 and a reply that is not JSON: \"\""},
        {R"({"stmt_regex":"9105","reply":{"status":200,"body":"<html></html>"}})", "select 9105", "HY000",
         "The server's reply is not one JSON value (JSON parse error 3)."},
        {R"({"stmt_regex":"9106","reply":{"status":200,"body":"{\"cols\":[\"a\",\"b\"],\"col_types\":[9,9],\"rows\":[[1,2],[3]],\"rowcount\":2}"}})",
         "select 9106", "HY000", "Row 2 of the server's reply has 1 value(s) for 2 column(s)."},
        {R"({"stmt_regex":"9107","reply":{"status":200,"body":"{\"cols\":[\"a\"],\"col_types\":[9],\"rows\":[[1,2]],\"rowcount\":1}"}})",
         "select 9107", "HY000", "Row 1 of the server's reply has 2 value(s) for 1 column(s)."},
        {R"({"stmt_regex":"9108","reply":{"status":200,"body":"{\"cols\":[\"a\"],\"col_types\":[9],\"rows\":[[1]],\"rowcount\":-1}"}})",
         "select 9108", "HY000", "The server's reply has a \"rowcount\" that is not a JSON integer from 0 to 2147483647."},
    };
    // One statement serves every case, so each case also proves the statement recovers after the
    // previous case's failure.
    OdbcStatement statement = m_connection.NewStatement();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(EndToEndEnvironment::Server().Control("POST", "/faults", c.fault).status, 200);
        try
        {
            statement.Query(c.sql);
            ADD_FAILURE() << "no error";
        }
        catch (const OdbcError& e)
        {
            ASSERT_FALSE(e.Records().empty()) << e.what();
            EXPECT_EQ(e.Records()[0].state, c.state);
            EXPECT_NE(e.Records()[0].message.find(c.message), std::string::npos) << e.Records()[0].message;
        }
        // Closing the cursor matters when the error came from the fetch. The execution then
        // succeeded and left a result open, and executing again on an open cursor would be
        // refused.
        SQLFreeStmt(statement.Handle(), SQL_CLOSE);
        // Skipping the 7 characters of "select " leaves the number, so "select 9101" is expected
        // to return "9101".
        const std::string number = std::string(c.sql).substr(7);
        EXPECT_EQ(statement.Query(c.sql), std::vector<TextRow>{{number}});
    }

    // More columns than ODBC can number.
    std::string types;
    // The loop builds 32768 byte columns, one more than a SQLSMALLINT column count can hold. Only
    // the first entry has no leading comma.
    for (int i = 0; i < 32768; ++i)
    {
        types += i == 0 ? "\"byte\"" : ",\"byte\"";
    }
    // A canned reply with one generated row answers "select 9109" with the 32768 columns.
    ASSERT_EQ(EndToEndEnvironment::Server()
                  .Control("POST", "/canned", R"({"stmt":"select 9109","generate":{"rows":1,"types":[)" + types + "]}}")
                  .status,
              200);
    // The column count is refused at execution, before any description or fetch of the columns.
    EXPECT_EQ(SQLExecDirect(statement.Handle(), (SQLCHAR*)"select 9109", SQL_NTS), SQL_ERROR);
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle());
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records[0].message.find("The server's reply has 32768 columns; an ODBC result holds at most 32767."),
              std::string::npos)
        << records[0].message;
    // Clearing the canned replies keeps this answer from reaching later uses of the same statement
    // text.
    ASSERT_EQ(EndToEndEnvironment::Server().Control("POST", "/canned/clear", "{}").status, 200);
}

// Through the Driver Manager, which passes the header field on to the driver: each execution's
// count, as SQLRowCount gives it, for an application that checks the rows it changed there.
TEST_F(StatementDiagnosticsTest, AnExecutionsRowCountIsTheDiagnosticsRowCount)
{
    // The cases run in order, and each one depends on the rows the one before left. The insert
    // gives 1, 2, 3; adding 10 changes all 3 rows into 11, 12, 13; the update where id = 11
    // changes 1 row, leaving 0, 12, 13; the delete of id > 11 removes 12 and 13, which is 2 rows.
    const struct
    {
        const char* sql;
        SQLLEN rowCount;
    } cases[] = {
        {"insert into e2e_row_counts values (1), (2), (3)", 3},
        {"update e2e_row_counts set id = id + 10", 3},
        {"update e2e_row_counts set id = 0 where id = 11", 1},
        {"delete from e2e_row_counts where id > 11", 2},
    };
    OdbcStatement statement = m_connection.NewStatement();
    statement.Execute("create table e2e_row_counts (id integer)");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        statement.Execute(c.sql);
        // The -2 sentinel is a value neither a real count nor SQLRowCount's "unknown" (-1) takes,
        // so a call that writes nothing shows up as a mismatch.
        SQLLEN rowCount = -2;
        statement.Check(SQLRowCount(statement.Handle(), &rowCount), "SQLRowCount");
        EXPECT_EQ(rowCount, c.rowCount);
        // The header field must agree with SQLRowCount after each execution, not only after the
        // first one.
        EXPECT_EQ(DiagnosticsRowCount(statement), c.rowCount);
    }
    // EXPECT failures in the loop do not stop the test, so the table is dropped even when a count
    // differs.
    statement.Execute("drop table e2e_row_counts");
}

TEST_F(StatementDiagnosticsTest, ASelectReplyWithoutColumnNamesIsAResultWithoutColumns)
{
    // Each reply lacks "cols". The rows are absent, empty, or rows of no values, and the last case
    // also has an empty col_types.
    const struct
    {
        const char* reply;
        SQLLEN rowCount;
    } cases[] = {
        {R"({\"rowcount\":0})", 0},
        {R"({\"rowcount\":0,\"rows\":[]})", 0},
        {R"({\"rowcount\":1,\"rows\":[[]]})", 1},
        {R"({\"rowcount\":2,\"rows\":[[],[]],\"col_types\":[]})", 2},
    };
    OdbcStatement statement = m_connection.NewStatement();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        // The reply is spliced in as the JSON string value of "body". The raw strings keep their
        // backslashes, so \" decodes to a quote, and the server sends, for example,
        // {"rowcount":0}.
        ASSERT_EQ(EndToEndEnvironment::Server()
                      .Control("POST", "/faults", std::string(R"({"stmt_regex":"9201","reply":{"body":")") + c.reply + "\"}}")
                      .status,
                  200);
        statement.Execute("select 9201");
        SQLSMALLINT columns = -1;
        statement.Check(SQLNumResultCols(statement.Handle(), &columns), "SQLNumResultCols");
        EXPECT_EQ(columns, 0);
        SQLLEN rowCount = -2;
        statement.Check(SQLRowCount(statement.Handle(), &rowCount), "SQLRowCount");
        EXPECT_EQ(rowCount, c.rowCount);
        EXPECT_EQ(DiagnosticsRowCount(statement), c.rowCount);
        // Its rows, of no values, are fetched like any others.
        SQLLEN fetched = 0;
        SQLRETURN result = SQL_SUCCESS;
        // The loop counts fetches until the first one that does not return SQL_SUCCESS, which must
        // be SQL_NO_DATA after exactly rowcount rows.
        while ((result = SQLFetch(statement.Handle())) == SQL_SUCCESS)
        {
            ++fetched;
        }
        EXPECT_EQ(result, SQL_NO_DATA);
        EXPECT_EQ(fetched, c.rowCount);
        // Closing the cursor lets the next case execute on the same statement.
        SQLFreeStmt(statement.Handle(), SQL_CLOSE);
    }
}

TEST_F(StatementDiagnosticsTest, AQueryTimeoutEndsAStatementThatGetsNoAnswerInTime)
{
    // The fault delays only the one POST whose statement matches 4242 ("times":1), so the retry at
    // the end goes through at once.
    ASSERT_EQ(EndToEndEnvironment::Server()
                  .Control("POST", "/faults", R"({"method":"POST","stmt_regex":"4242","delay":10,"times":1})")
                  .status,
              200);
    OdbcStatement statement = m_connection.NewStatement();
    // The query timeout is an integer in seconds, passed inside the pointer argument as ODBC
    // requires for integer attributes: 1 second here.
    ASSERT_EQ(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0),
              SQL_SUCCESS);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SQLExecDirect(statement.Handle(), (SQLCHAR*)"select 4242", SQL_NTS), SQL_ERROR);
    // Well before the server would answer: the limit ended the wait, not the reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(8000));
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle());
    ASSERT_EQ(records.size(), 1u);
    // HYT00 is the standard state for an expired timeout, and it must be the only record.
    EXPECT_EQ(records[0].state, "HYT00");
    EXPECT_NE(records[0].message.find("Timeout was reached"), std::string::npos) << records[0].message;

    // The fault is spent: the same statement within its time limit.
    EXPECT_EQ(statement.Query("select 4242"), std::vector<TextRow>{{"4242"}});
}

TEST_F(StatementDiagnosticsTest, AQueryTimeoutAlsoEndsTheColumnProbeOfAPreparedStatement)
{
    // Both forms of the probe would get no answer in time.
    TestServer& server = EndToEndEnvironment::Server();
    // Clearing faults left by earlier tests keeps them from matching here and from changing the
    // times_left count read below.
    ASSERT_EQ(server.Control("POST", "/faults/clear", "{}").status, 200);
    // The regex matches only the probe forms, which end in "limit 0". Two uses cover both forms,
    // and the plain execution later does not match.
    ASSERT_EQ(server.Control("POST", "/faults", R"({"method":"POST","stmt_regex":"4545.*limit 0","delay":4,"times":2})")
                  .status,
              200);
    OdbcStatement statement = m_connection.NewStatement();
    ASSERT_EQ(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0),
              SQL_SUCCESS);
    // The probe is only a description: without it the statement shows no columns until it runs.
    EXPECT_EQ(SQLPrepare(statement.Handle(), (SQLCHAR*)"select 4545", SQL_NTS), SQL_SUCCESS);
    // Only the first form was sent: the fault is left for one more.
    const std::string faults = server.Control("GET", "/faults").body;
    EXPECT_NE(faults.find("\"times_left\": 1"), std::string::npos) << faults;
    SQLSMALLINT columns = -1;
    // The failed probe still leaves SQLPrepare and SQLNumResultCols at SQL_SUCCESS, with no
    // columns shown.
    EXPECT_EQ(SQLNumResultCols(statement.Handle(), &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 0);
    // "select 4545" has no "limit 0", so the fault left over does not touch the execution, and it
    // returns its one row.
    statement.Check(SQLExecute(statement.Handle()), "SQLExecute");
    EXPECT_EQ(statement.FetchAllAsText(), std::vector<TextRow>{{"4545"}});
}

TEST_F(StatementDiagnosticsTest, SQLCancelFromAnotherThreadEndsAStatementThatGetsNoAnswer)
{
    ASSERT_EQ(EndToEndEnvironment::Server()
                  .Control("POST", "/faults", R"({"method":"POST","stmt_regex":"4343","delay":10,"times":1})")
                  .status,
              200);
    OdbcStatement statement = m_connection.NewStatement();
    const auto start = std::chrono::steady_clock::now();
    // Repeated, since a cancel that comes before the request starts is forgotten; never after
    // the execution returned, since a cancel then clears its diagnostics.
    std::mutex lock;
    // isDone is read and written only under the lock. Once the main thread sets it, the canceller
    // issues no further SQLCancel and exits at its next wake-up.
    bool isDone = false;
    std::thread canceller([&] {
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard<std::mutex> guard(lock);
            if (isDone)
            {
                return;
            }
            // A cancel is sent every 100 ms while the execution is still blocked in the delayed
            // request.
            SQLCancel(statement.Handle());
        }
    });
    const SQLRETURN result = SQLExecDirect(statement.Handle(), (SQLCHAR*)"select 4343", SQL_NTS);
    {
        std::lock_guard<std::mutex> guard(lock);
        isDone = true;
    }
    // The join comes before the diagnostics are read, so no cancel can run while they are read.
    canceller.join();
    EXPECT_EQ(result, SQL_ERROR);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle());
    ASSERT_FALSE(records.empty());
    // HY008 is the standard state for a canceled operation.
    EXPECT_EQ(records[0].state, "HY008");
    EXPECT_NE(records[0].message.find("The request to the server was canceled."), std::string::npos)
        << records[0].message;

    // The one-time fault is spent, so the same statement now runs and returns its value.
    EXPECT_EQ(statement.Query("select 4343"), std::vector<TextRow>{{"4343"}});
}

TEST_F(StatementDiagnosticsTest, MessageWithNegativeBufferLengthIsRefusedAndChangesNothing)
{
    OdbcStatement statement = m_connection.NewStatement();
    ASSERT_EQ(SQLExecDirect(statement.Handle(), (SQLCHAR*)"select * from no_such_table", SQL_NTS), SQL_ERROR);
    char message[256] = {};
    SQLSMALLINT length = 0;
    // A negative buffer length for a character field is refused with SQL_ERROR.
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, statement.Handle(), 1, SQL_DIAG_MESSAGE_TEXT, message, -1, &length),
              SQL_ERROR);
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle());
    // The refused call neither added a record nor removed the server's, which is still the only
    // one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].state, "42S02");
    // With room, the same field reads whole.
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, statement.Handle(), 1, SQL_DIAG_MESSAGE_TEXT, message, sizeof message,
                              &length),
              SQL_SUCCESS);
    // The field read with room must equal the message as ReadDiagnostics gives it.
    EXPECT_EQ(std::string(message), records[0].message);
}

/// UTF-16 text up to its terminator as UTF-8, to compare what the wide forms read.
std::string Utf8(const std::vector<SQLWCHAR>& in_text)
{
    std::string text;
    for (size_t i = 0; i < in_text.size() && in_text[i] != 0; ++i)
    {
        uint32_t code = in_text[i];
        // A high surrogate followed by another unit is combined with it. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < in_text.size())
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (in_text[++i] - 0xDC00);
        }
        // The number of continuation bytes follows the UTF-8 ranges: below 0x80 none, below 0x800
        // one, below 0x10000 two, above that three.
        const int trailing = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
        const uint8_t leads[] = {0x00, 0xC0, 0xE0, 0xF0};
        // The lead byte carries the bits left above the continuation bytes. For ASCII, trailing is
        // 0, so the byte is the code itself, and the loop below starts at shift -6 and adds
        // nothing.
        text += static_cast<char>(leads[trailing] | (code >> (6 * trailing)));
        for (int shift = 6 * (trailing - 1); shift >= 0; shift -= 6)
        {
            text += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
        }
    }
    return text;
}

TEST_F(StatementDiagnosticsTest, AServerMessageTooLongForOdbcIsCutSoThatEveryFormReadsItWhole)
{
    // 40,000 characters (UTF-16 units) of one to four UTF-8 bytes each: longer than any length ODBC
    // reports, in every form.
    std::string message = "start";
    // units counts UTF-16 code units. Each four-character piece adds 5 (1 + 1 + 1 + 2 for the
    // surrogate pair), so 5 + 5 × 7999 stops the loop at exactly 40000.
    size_t units = message.size();
    while (units < 40000)
    {
        message += "a\u00e9\u20ac\U0001F600";
        units += 5;
    }
    // The message is placed raw inside the fault's JSON string; it holds no quote or backslash
    // that would need escaping.
    const std::string fault = R"({"stmt_regex":"9301","error":{"code":4000,"status":400,"message":")" + message + "\"}}";
    const std::string start = "The server reported error 4000: starta\u00e9\u20ac\U0001F600";

    // Each form reads record 1: first with a small buffer for the length, then with one of that
    // length and a terminator.
    struct Read
    {
        // result is the return of the second, sized read. text is what it wrote, as UTF-8.
        SQLRETURN result;
        std::string text;
    };
    struct Form
    {
        const char* name;
        OdbcConnection::Application application;
        std::function<Read(SQLHSTMT)> read;
    };
    // Each form runs its first call with a 16-element buffer only to learn the length, ignoring
    // its return, then reads again with that length plus a terminator.
    const Form forms[] = {
        {"SQLGetDiagRec", OdbcConnection::Application::ANSI_APPLICATION,
         [](SQLHSTMT in_statement) {
             SQLCHAR small[16];
             SQLSMALLINT length = 0;
             SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, 1, nullptr, nullptr, small, sizeof small, &length);
             // length + 1 leaves room for the terminator. The narrow forms count bytes, so the
             // sized buffer holds the whole UTF-8 text.
             std::vector<SQLCHAR> text(length + 1);
             const SQLRETURN result =
                 SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, 1, nullptr, nullptr, text.data(), length + 1, &length);
             return Read{result, reinterpret_cast<char*>(text.data())};
         }},
        {"SQLGetDiagField", OdbcConnection::Application::ANSI_APPLICATION,
         [](SQLHSTMT in_statement) {
             SQLCHAR small[16];
             SQLSMALLINT length = 0;
             SQLGetDiagField(SQL_HANDLE_STMT, in_statement, 1, SQL_DIAG_MESSAGE_TEXT, small, sizeof small, &length);
             std::vector<SQLCHAR> text(length + 1);
             const SQLRETURN result = SQLGetDiagField(SQL_HANDLE_STMT, in_statement, 1, SQL_DIAG_MESSAGE_TEXT,
                                                      text.data(), length + 1, &length);
             return Read{result, reinterpret_cast<char*>(text.data())};
         }},
        {"SQLGetDiagRecW", OdbcConnection::Application::UNICODE_APPLICATION,
         [](SQLHSTMT in_statement) {
             SQLWCHAR small[16];
             SQLSMALLINT length = 0;
             // SQLGetDiagRecW takes its buffer length in characters, hence 16 rather than sizeof
             // small.
             SQLGetDiagRecW(SQL_HANDLE_STMT, in_statement, 1, nullptr, nullptr, small, 16, &length);
             std::vector<SQLWCHAR> text(length + 1);
             const SQLRETURN result =
                 SQLGetDiagRecW(SQL_HANDLE_STMT, in_statement, 1, nullptr, nullptr, text.data(), length + 1, &length);
             return Read{result, Utf8(text)};
         }},
        {"SQLGetDiagFieldW", OdbcConnection::Application::UNICODE_APPLICATION,
         [](SQLHSTMT in_statement) {
             SQLWCHAR small[16];
             SQLSMALLINT bytes = 0;
             // SQLGetDiagFieldW counts in bytes both ways, hence the division by sizeof(SQLWCHAR)
             // for the vector size and the added terminator size in bytes.
             SQLGetDiagFieldW(SQL_HANDLE_STMT, in_statement, 1, SQL_DIAG_MESSAGE_TEXT, small, sizeof small, &bytes);
             std::vector<SQLWCHAR> text(bytes / sizeof(SQLWCHAR) + 1);
             const SQLRETURN result = SQLGetDiagFieldW(SQL_HANDLE_STMT, in_statement, 1, SQL_DIAG_MESSAGE_TEXT,
                                                       text.data(), bytes + sizeof(SQLWCHAR), &bytes);
             return Read{result, Utf8(text)};
         }},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        // Each form gets its own connection as its own kind of application, so the Driver Manager
        // converts for the ANSI forms.
        OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString(), form.application);
        OdbcStatement statement = connection.NewStatement();
        // The fault is posted again for each form's execution on its new connection.
        ASSERT_EQ(EndToEndEnvironment::Server().Control("POST", "/faults", fault).status, 200);
        ASSERT_EQ(SQLExecDirect(statement.Handle(), (SQLCHAR*)"select 9301", SQL_NTS), SQL_ERROR);
        const Read read = form.read(statement.Handle());
        // SQL_SUCCESS on the sized read means the length told first was the whole message, which
        // the driver already cut to a length ODBC can report.
        EXPECT_EQ(read.result, SQL_SUCCESS);
        // The driver's prefix and the server's text, cut with a mark that says how long it was.
        EXPECT_EQ(read.text.rfind("[Pelta][Pelta] (4) " + start, 0), 0u) << read.text.substr(0, 200);
        // 40051 is the 19-unit driver prefix, the 32-character "The server reported error 4000: ",
        // and the 40000 units of the server's text.
        const std::string mark = "... (message cut from 40051 characters)";
        ASSERT_GE(read.text.size(), mark.size());
        EXPECT_EQ(read.text.substr(read.text.size() - mark.size()), mark);
        // Reading the message did not change the record, whose state stays 42000.
        EXPECT_EQ(ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle()).at(0).state, "42000");
    }
}

TEST_F(StatementDiagnosticsTest, FreeStmtWithDropFreesTheStatement)
{
    // The handle is allocated raw, not through OdbcStatement, so that SQL_DROP is the only thing
    // that frees it.
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_connection.Handle(), &statement), SQL_SUCCESS);
    // The statement still holds an open result when it is dropped.
    ASSERT_EQ(SQLExecDirect(statement, (SQLCHAR*)"select id from sample_byte", SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
    // Another statement on the same connection works on.
    EXPECT_EQ(m_connection.NewStatement().Query("select count(*) from sample_byte"), std::vector<TextRow>{{"4"}});
}

TEST_F(StatementDiagnosticsTest, CancelHandleOnAnEnvironmentIsRefused)
{
    // unixODBC refuses the handle type before the driver sees it; the driver's own answer,
    // SQL_ERROR without a record, is checked on its exports directly.
    EXPECT_EQ(SQLCancelHandle(SQL_HANDLE_ENV, m_connection.Environment()), SQL_INVALID_HANDLE);
    // The refused cancel leaves no record on the environment.
    EXPECT_TRUE(ReadDiagnostics(SQL_HANDLE_ENV, m_connection.Environment()).empty());
    // A statement handle is cancelled as SQLCancel does.
    OdbcStatement statement = m_connection.NewStatement();
    // On a statement handle, SQLCancelHandle returns SQL_SUCCESS as SQLCancel would.
    EXPECT_EQ(SQLCancelHandle(SQL_HANDLE_STMT, statement.Handle()), SQL_SUCCESS);
}

} // namespace
