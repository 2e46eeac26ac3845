#include "ODBC/Dispatch/CInterface.h"
#include "ODBC/Tasks/ODBCTask.h"
#include "Support/EncodingType.h"
#include "Support/orvik_wstring.h"

#include "Common/PrivateOdbcProfile.h"
#include "EntryTest.h"
#include "TestTasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Testing::EntryDataEngine;
using Orvik::Testing::Gate;
using Orvik::Testing::Narrow;
using Orvik::Testing::Outcome;
using Orvik::Testing::ToHandle;
using Orvik::Testing::ToValue;
using Orvik::Testing::Wide;

namespace {

/// An application's buffers for one ANSI call: its input text (texts separated by NULs for a
/// call that takes several), which it may rewrite and free once the call has returned
/// SQL_STILL_EXECUTING, and an output buffer with its length, left as they are until written.
struct AnsiBuffers
{
    explicit AnsiBuffers(const std::string& in_text) : m_text(std::make_unique<std::string>(in_text))
    {
        m_output.fill('#');
    }

    SQLCHAR* GetText() { return Narrow(m_text->c_str()); }

    SQLCHAR* GetOutput() { return reinterpret_cast<SQLCHAR*>(m_output.data()); }

    void RewriteAndFreeText()
    {
        std::fill(m_text->begin(), m_text->end(), 'X');
        m_text.reset();
    }

    /// The output and its length; "-" for an output never written.
    std::string Written() const
    {
        return (m_output[0] == '#' ? std::string("-") : std::string(m_output.data())) + " " + std::to_string(m_length);
    }

    std::unique_ptr<std::string> m_text;
    std::array<char, 64> m_output;
    SQLSMALLINT m_bufferLength = 64;
    SQLSMALLINT m_length = -7;
};

/// One ANSI function started with an application's buffers and collected with others.
struct AnsiCase
{
    SQLRETURN (*m_call)(SQLHANDLE in_handle, AnsiBuffers& io_buffers);
    std::string m_text;
    SQLSMALLINT m_collectingLength;
    std::string m_expected;
};

/// Starts the case's call; once it returned SQL_STILL_EXECUTING, rewrites and frees its text;
/// once its task is done, collects it with the same text and buffers of the case's collecting
/// length: the collecting call's outcome and buffers, then the starting call's buffers.
std::string StartAndCollect(const AnsiCase& in_case,
                            SQLHANDLE in_handle,
                            ODBCHandle& io_handle,
                            DiagManager& io_diagnostics)
{
    AnsiBuffers starter(in_case.m_text);
    if (in_case.m_call(in_handle, starter) != SQL_STILL_EXECUTING)
    {
        return "not started";
    }
    starter.RewriteAndFreeText();
    io_handle.GetPendingTask()->WaitUntilDone();
    AnsiBuffers collector(in_case.m_text);
    collector.m_bufferLength = in_case.m_collectingLength;
    const std::string outcome = Outcome(in_case.m_call(in_handle, collector), io_diagnostics);
    return outcome + " [" + collector.Written() + "] starter [" + starter.Written() + "]";
}

class AsyncStatementTest : public Orvik::Testing::StatementTest
{
protected:
    AsyncStatementTest()
    {
        EXPECT_EQ(SQL_SUCCESS, m_statement->SQLSetStmtAttrW(SQL_ATTR_ASYNC_ENABLE,
                                                            reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
    }

    std::string Records(SQLRETURN in_result) { return Outcome(in_result, m_statement->GetDiagManager()); }

    void PostWarning()
    {
        m_statement->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
    }

    /// Returns once the statement's task has run; only the test calls the dispatchers.
    void WaitForTask() { m_statement->GetPendingTask()->WaitUntilDone(); }

    SQLRETURN ExecDirectW(std::u16string& io_text)
    {
        SQLExecDirectWArgs args{Wide(io_text.c_str()), SQL_NTS};
        return CInterface::DispatchSQLExecDirectW("SQLExecDirectW", m_statementHandle, &args);
    }
};

TEST_F(AsyncStatementTest, AnExecutionIsPolledThenCollectedWithItsResultAndRecords)
{
    Gate gate;
    EntryDataEngine::s_onPrepare = [&] { gate.Wait(); };
    PostWarning();
    std::u16string text = u"select 1";
    EXPECT_EQ("2", Records(ExecDirectW(text)));
    // The task took a copy: the application may reuse its buffer at once.
    text.assign(u"changed!");

    // Any other function is refused beside the running call, its own arguments unread.
    SQLFetchArgs fetch{};
    EXPECT_EQ("-1 HY010", Records(CInterface::DispatchSQLFetch("SQLFetch", m_statementHandle, &fetch)));
    SQLNumResultColsArgs count{nullptr};
    EXPECT_EQ("-1 HY010",
              Records(CInterface::DispatchSQLNumResultCols("SQLNumResultCols", m_statementHandle, &count)));

    gate.Open();
    WaitForTask();
    const std::string collected = Records(ExecDirectW(text));
    EXPECT_EQ(0u, collected.find("-1 ")) << collected;
    EXPECT_EQ(std::string::npos, collected.find("01000")) << collected;
    EXPECT_EQ(nullptr, m_statement->GetPendingTask());
    ASSERT_EQ(1u, EntryDataEngine::s_prepared.size());
    EXPECT_EQ("select 1", EntryDataEngine::s_prepared[0].GetAsUTF8());

    // The next call starts a new execution.
    EXPECT_EQ(SQL_STILL_EXECUTING, ExecDirectW(text));
    WaitForTask();
    ExecDirectW(text);
    EXPECT_EQ("changed!", EntryDataEngine::s_prepared.back().GetAsUTF8());
}

TEST_F(AsyncStatementTest, AnAnsiStatementTextIsCopiedWhenTheTaskIsMade)
{
    orvik_wstring::InitializeAnsiEncoding(ENC_UTF8);
    const AnsiCase cases[] = {
        { [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
              SQLExecDirectArgs args{io_buffers.GetText(), SQL_NTS};
              return CInterface::DispatchSQLExecDirect("SQLExecDirect", in_handle, &args);
          },
          "select 'caf\xC3\xA9'", 64, "-1 HY000 [- -7] starter [- -7] select 'café'" },
        // An explicit length counts the bytes of the copy.
        { [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
              SQLPrepareArgs args{io_buffers.GetText(), 8};
              return CInterface::DispatchSQLPrepare("SQLPrepare", in_handle, &args);
          },
          "select 2; and more", 64, "-1 HY000 [- -7] starter [- -7] select 2" },
        // The copy is converted by the call, whose failure names the bad byte on the statement.
        { [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
              SQLExecDirectArgs args{io_buffers.GetText(), SQL_NTS};
              return CInterface::DispatchSQLExecDirect("SQLExecDirect", in_handle, &args);
          },
          "select '\xFF'", 64, "-1 HY000 [- -7] starter [- -7] (none)" },
    };
    for (const auto& c : cases)
    {
        EntryDataEngine::s_prepared.clear();
        const std::string outcome = StartAndCollect(c, m_statementHandle, *m_statement, m_statement->GetDiagManager());
        const auto& prepared = EntryDataEngine::s_prepared;
        const std::string last = prepared.empty() ? "(none)" : prepared.back().GetAsUTF8();
        EXPECT_EQ(c.m_expected, outcome + " " + last);
    }
    const std::string refusal = Orvik::Testing::RecordText(m_statement->GetDiagManager());
    EXPECT_NE(std::string::npos, refusal.find("(UTF-8) from byte 9 on")) << refusal;
}

TEST_F(AsyncStatementTest, AnAnsiDescriptionReachesOnlyTheCollectingCallsBuffers)
{
    SQLTablesArgs tables{{{Narrow(""), SQL_NTS}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLTables("SQLTables", m_statementHandle, &tables));
    WaitForTask();
    ASSERT_EQ(SQL_SUCCESS, CInterface::DispatchSQLTables("SQLTables", m_statementHandle, &tables));
    const auto describe = [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
        SQLDescribeColArgs args{3, io_buffers.GetOutput(), io_buffers.m_bufferLength, &io_buffers.m_length,
                                nullptr, nullptr, nullptr, nullptr};
        return CInterface::DispatchSQLDescribeCol("SQLDescribeCol", in_handle, &args);
    };
    const auto label = [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
        SQLColAttributeArgs args{3, SQL_DESC_NAME, io_buffers.GetOutput(), io_buffers.m_bufferLength,
                                 &io_buffers.m_length, nullptr};
        return CInterface::DispatchSQLColAttribute("SQLColAttribute", in_handle, &args);
    };
    const AnsiCase cases[] = {
        { describe, "", 64, "0 [TABLE_NAME 10] starter [- -7]" },
        // Cut at the collecting call's buffer, with the full length in bytes.
        { describe, "", 5, "1 01004 [TABL 10] starter [- -7]" },
        { label, "", 64, "0 [TABLE_NAME 10] starter [- -7]" },
        { label, "", 5, "1 01004 [TABL 10] starter [- -7]" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, StartAndCollect(c, m_statementHandle, *m_statement, m_statement->GetDiagManager()));
    }
}

TEST_F(AsyncStatementTest, CountsFetchesAndMoreResultsAreNeverTasks)
{
    SQLTablesWArgs tables{{{Wide(u""), SQL_NTS}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLTablesW("SQLTablesW", m_statementHandle, &tables));
    WaitForTask();
    ASSERT_EQ(SQL_SUCCESS, CInterface::DispatchSQLTablesW("SQLTablesW", m_statementHandle, &tables));
    SQLSMALLINT columns = -1;
    SQLNumResultColsArgs count{&columns};
    EXPECT_EQ(SQL_SUCCESS, CInterface::DispatchSQLNumResultCols("SQLNumResultCols", m_statementHandle, &count));
    EXPECT_EQ(5, columns);
    EXPECT_EQ(nullptr, m_statement->GetPendingTask());

    // The end of the rows and of the results is answered at once, never after SQL_STILL_EXECUTING.
    SQLFetchArgs fetch{};
    SQLRETURN result = SQL_SUCCESS;
    for (int rows = 0; result == SQL_SUCCESS && rows < 100; ++rows)
    {
        result = CInterface::DispatchSQLFetch("SQLFetch", m_statementHandle, &fetch);
        EXPECT_EQ(nullptr, m_statement->GetPendingTask());
    }
    EXPECT_EQ(SQL_NO_DATA, result);
    SQLMoreResultsArgs more{};
    EXPECT_EQ(SQL_NO_DATA, CInterface::DispatchSQLMoreResults("SQLMoreResults", m_statementHandle, &more));
    EXPECT_EQ(nullptr, m_statement->GetPendingTask());
}

TEST_F(AsyncStatementTest, WhatEscapesTheCallOnAWorkerIsTheOnlyRecord)
{
    PostWarning();
    SQLExecDirectArgs args{Narrow("select 1"), -5};
    EXPECT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLExecDirect("SQLExecDirect", m_statementHandle, &args));
    WaitForTask();
    EXPECT_EQ("-1 HY090", Records(CInterface::DispatchSQLExecDirect("SQLExecDirect", m_statementHandle, &args)));
}

TEST_F(AsyncStatementTest, ADescriptionReachesTheCollectingCallsBuffers)
{
    SQLTablesWArgs tables{{{Wide(u""), SQL_NTS}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLTablesW("SQLTablesW", m_statementHandle, &tables));
    WaitForTask();
    ASSERT_EQ(SQL_SUCCESS, CInterface::DispatchSQLTablesW("SQLTablesW", m_statementHandle, &tables));

    SQLWCHAR starterName[32] = {};
    SQLSMALLINT starterLength = -7;
    SQLDescribeColWArgs starter{3, starterName, 32, &starterLength, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLDescribeColW("SQLDescribeColW", m_statementHandle, &starter));
    WaitForTask();
    SQLWCHAR name[6] = {};
    SQLSMALLINT length = -7;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLDescribeColWArgs collector{3, name, 6, &length, &type, &size, nullptr, nullptr};
    EXPECT_EQ("1 01004", Records(CInterface::DispatchSQLDescribeColW("SQLDescribeColW", m_statementHandle, &collector)));
    EXPECT_EQ("TABLE", orvik_wstring(reinterpret_cast<char16_t*>(name)).GetAsUTF8());
    EXPECT_EQ(10, length);
    EXPECT_NE(0, type);
    EXPECT_EQ(0, starterName[0]);
    EXPECT_EQ(-7, starterLength);

    // A numeric field is written by the call itself; nothing is collected.
    SQLLEN number = -7;
    SQLColAttributeWArgs attribute{1, SQL_DESC_COUNT, nullptr, 0, nullptr, &number};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLColAttributeW("SQLColAttributeW", m_statementHandle, &attribute));
    WaitForTask();
    SQLLEN collectingNumber = -7;
    SQLColAttributeWArgs collecting{1, SQL_DESC_COUNT, nullptr, 0, nullptr, &collectingNumber};
    EXPECT_EQ(SQL_SUCCESS, CInterface::DispatchSQLColAttributeW("SQLColAttributeW", m_statementHandle, &collecting));
    EXPECT_EQ(5, number);
    EXPECT_EQ(-7, collectingNumber);

    // A string field is collected with its length in bytes.
    SQLWCHAR label[64] = {};
    SQLSMALLINT labelLength = 0;
    SQLColAttributeWArgs text{2, SQL_DESC_NAME, label, sizeof label, &labelLength, nullptr};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLColAttributeW("SQLColAttributeW", m_statementHandle, &text));
    WaitForTask();
    SQLWCHAR collectingLabel[64] = {};
    SQLColAttributeWArgs collectingText{2, SQL_DESC_NAME, collectingLabel, sizeof collectingLabel, &labelLength, nullptr};
    EXPECT_EQ(SQL_SUCCESS, CInterface::DispatchSQLColAttributeW("SQLColAttributeW", m_statementHandle, &collectingText));
    EXPECT_EQ("TABLE_SCHEM", orvik_wstring(reinterpret_cast<char16_t*>(collectingLabel)).GetAsUTF8());
    EXPECT_EQ(22, labelLength);
}

// A task counts as a call on its statement from its start until a later call collects it: until
// then neither the statement nor its connection is freed, and each refusal is reported on the
// handle it was asked to free, where the worker leaves it.
TEST_F(AsyncStatementTest, AStatementWithAnUncollectedCallIsNotFreed)
{
    Gate gate;
    EntryDataEngine::s_onPrepare = [&] { gate.Wait(); };
    std::u16string text = u"select 1";
    ASSERT_EQ(SQL_STILL_EXECUTING, ExecDirectW(text));
    EXPECT_EQ("-1 HY010", Outcome(m_connection->SQLFreeHandle(SQL_HANDLE_STMT, m_statementHandle),
                                  m_statement->GetDiagManager()));
    EXPECT_EQ("-1 HY010", Outcome(m_environment->SQLFreeHandle(SQL_HANDLE_DBC, m_connectionHandle),
                                  m_connection->GetDiagManager()));
    EXPECT_EQ(0, m_environment->GetDiagManager().GetRecordCount());
    EXPECT_EQ(m_statement, m_driver.GetStatement(Orvik::Testing::ToValue(m_statementHandle)));

    gate.Open();
    WaitForTask();
    // Done, but not collected: the call still executes as far as the application knows. The
    // refusal goes beside the records the call posted, in place of the earlier refusal.
    EXPECT_EQ("-1 HY000 HY010", Outcome(m_connection->SQLFreeHandle(SQL_HANDLE_STMT, m_statementHandle),
                                       m_statement->GetDiagManager()));
    // Collected, the call has ended with the records it posted (the fake engine's execution
    // fails), beside the refusals posted while it ran.
    const std::string collected = Records(ExecDirectW(text));
    EXPECT_EQ(0u, collected.find("-1 ")) << collected;
    EXPECT_NE(std::string::npos, collected.find("HY000")) << collected;
    EXPECT_EQ(nullptr, m_statement->GetPendingTask());
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, m_statementHandle));
    EXPECT_EQ(nullptr, m_driver.GetStatement(Orvik::Testing::ToValue(m_statementHandle)));
}

class AsyncConnectionTest : public Orvik::Testing::HandleTest
{
protected:
    // Asynchronous connection functions are an ODBC 3.80 feature.
    AsyncConnectionTest() : HandleTest(SQL_OV_ODBC3_80)
    {
        EXPECT_EQ(SQL_SUCCESS,
                  m_connection->SQLSetConnectAttr(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                                  reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), 0))
            << Orvik::Testing::RecordText(m_connection->GetDiagManager());
    }

    std::string Records(SQLRETURN in_result) { return Outcome(in_result, m_connection->GetDiagManager()); }

    void WaitForTask() { m_connection->GetPendingTask()->WaitUntilDone(); }

    /// The value of in_key in the settings the data store connected with last.
    std::string ConnectedWith(const char16_t* in_key)
    {
        const auto& settings = m_dataStore->m_connectedWith.back();
        const auto found = settings.find(orvik_wstring(in_key));
        return found == settings.end() ? "(none)" : found->second.GetString();
    }

    /// Starts SQLDriverConnectW with an out buffer of 100 characters, then collects it into
    /// in_collectingLength characters: the outcome, the string that arrived and its length.
    std::string ConnectAndCollect(SQLSMALLINT in_collectingLength)
    {
        std::u16string text = u"DRIVER={Pelta};Servers=h:1";
        SQLWCHAR starterBuffer[100] = {};
        SQLSMALLINT starterLength = -7;
        SQLDriverConnectWArgs starter{nullptr, Wide(text.c_str()), SQL_NTS, starterBuffer, 100, &starterLength,
                                      SQL_DRIVER_NOPROMPT};
        if (CInterface::DispatchSQLDriverConnectW("SQLDriverConnectW", m_connectionHandle, &starter) != SQL_STILL_EXECUTING)
        {
            return "not started";
        }
        WaitForTask();
        std::vector<SQLWCHAR> buffer(in_collectingLength + 1, 0xAAAA);
        SQLSMALLINT length = -7;
        SQLDriverConnectWArgs collector{nullptr, nullptr, 0, buffer.data(), in_collectingLength, &length, 0};
        const std::string outcome = Records(CInterface::DispatchSQLDriverConnectW("SQLDriverConnectW", m_connectionHandle, &collector));
        const bool isStarterUntouched = starterBuffer[0] == 0 && starterLength == -7;
        return outcome + " [" + orvik_wstring(reinterpret_cast<char16_t*>(buffer.data())).GetAsUTF8() + "] " +
               std::to_string(length) + (isStarterUntouched ? "" : " starter written");
    }
};

TEST_F(AsyncConnectionTest, TheCompletedStringReachesTheCollectingCallsBuffer)
{
    const std::string whole = ConnectAndCollect(200);
    ASSERT_EQ(0u, whole.find("0 [DRIVER={Pelta};")) << whole;
    const std::string completed = whole.substr(3, whole.find(']') - 3);
    EXPECT_EQ("0 [" + completed + "] " + std::to_string(completed.size()), whole);

    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
    EXPECT_EQ("1 01004 [" + completed.substr(0, 9) + "] " + std::to_string(completed.size()), ConnectAndCollect(10));
}

TEST_F(AsyncConnectionTest, AnAnsiConnectionCopiesItsStringsAndCollectsItsOutput)
{
    const std::string dataSource = Orvik::Testing::PrivateOdbcProfile::UniqueName("AsyncDsn");
    const Orvik::Testing::PrivateOdbcProfile profile("[" + dataSource + "]\nDriver = Pelta\nServers = h:1\n");
    const auto driverConnect = [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
        SQLDriverConnectArgs args{nullptr,
                                  io_buffers.GetText(),
                                  SQL_NTS,
                                  io_buffers.GetOutput(),
                                  io_buffers.m_bufferLength,
                                  &io_buffers.m_length,
                                  SQL_DRIVER_NOPROMPT};
        return CInterface::DispatchSQLDriverConnect("SQLDriverConnect", in_handle, &args);
    };
    const AnsiCase cases[] = {
        // The data source, the user (its first two bytes) and the password.
        { [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
              SQLCHAR* const dataSource = io_buffers.GetText();
              SQLCHAR* const user = dataSource + std::strlen(reinterpret_cast<char*>(dataSource)) + 1;
              SQLConnectArgs args{dataSource, SQL_NTS, user, 2, user + 5, SQL_NTS};
              return CInterface::DispatchSQLConnect("SQLConnect", in_handle, &args);
          },
          dataSource + std::string("\0meXX\0secret", 13), 64, "0 [- -7] starter [- -7] h:1 me secret" },
        { driverConnect, "DRIVER={Pelta};Servers=h:2", 64,
          "0 [DRIVER={Pelta};SERVERS=h:2; 27] starter [- -7] h:2 (none) (none)" },
        { driverConnect, "DRIVER={Pelta};Servers=h:3", 10, "1 01004 [DRIVER={P 27] starter [- -7] h:3 (none) (none)" },
        { [](SQLHANDLE in_handle, AnsiBuffers& io_buffers) {
              SQLBrowseConnectArgs args{io_buffers.GetText(), SQL_NTS, io_buffers.GetOutput(),
                                        io_buffers.m_bufferLength, &io_buffers.m_length};
              return CInterface::DispatchSQLBrowseConnect("SQLBrowseConnect", in_handle, &args);
          },
          "DRIVER={Pelta};UID=me", 64, "99 [Servers:Servers=?;*Timeout:Timeout=?; 37] starter [- -7] (not connected)" },
    };
    for (const auto& c : cases)
    {
        const size_t connections = m_dataStore->m_connectedWith.size();
        const std::string outcome =
            StartAndCollect(c, m_connectionHandle, *m_connection, m_connection->GetDiagManager());
        std::string settings = " (not connected)";
        if (m_dataStore->m_connectedWith.size() > connections)
        {
            settings = " " + ConnectedWith(u"Servers") + " " + ConnectedWith(u"UID") + " " + ConnectedWith(u"PWD");
            EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
        }
        EXPECT_EQ(c.m_expected, outcome + settings);
    }
}

TEST_F(AsyncConnectionTest, SetConnectAttrNeverStartsATaskAndWaitsForAPendingOne)
{
    SQLSetConnectAttrWArgs timeout{SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(17), 0};
    EXPECT_EQ(SQL_SUCCESS, CInterface::DispatchSQLSetConnectAttrW("SQLSetConnectAttr", m_connectionHandle, &timeout));
    EXPECT_EQ(nullptr, m_connection->GetPendingTask());

    SQLDisconnectArgs disconnect{};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLDisconnect("SQLDisconnect", m_connectionHandle, &disconnect));
    WaitForTask();
    SQLSetConnectAttrWArgs other{SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(29), 0};
    EXPECT_EQ("-1 08003 HY010",
              Records(CInterface::DispatchSQLSetConnectAttrW("SQLSetConnectAttr", m_connectionHandle, &other)));
    // Only the disconnect collects its own failure: the disconnect of an unconnected connection.
    EXPECT_EQ("-1 08003", Records(CInterface::DispatchSQLDisconnect("SQLDisconnect", m_connectionHandle, &disconnect)));
    SQLUINTEGER value = 0;
    m_connection->SQLGetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT, &value, 0, nullptr);
    EXPECT_EQ(17u, value);
}

// A task's call lasts until it is collected: the calls that clear the connection's records
// meanwhile (a refused one, one that skips the refusal as the driver's own calls do) keep what it
// posted, its own refusal among them, and the collection drops what they left.
TEST_F(AsyncConnectionTest, AFinishedCallsRecordsAreItsOwnUntilItIsCollected)
{
    SQLDisconnectArgs disconnect{};
    const auto refusedBeside = [&] {
        SQLSetConnectAttrWArgs timeout{SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(29), 0};
        return Records(CInterface::DispatchSQLSetConnectAttrW("SQLSetConnectAttr", m_connectionHandle, &timeout));
    };
    const auto clearingBeside = [&] {
        SQLUSMALLINT supported = 0;
        return Records(m_connection->SQLGetFunctions(SQL_API_SQLFETCH, &supported));
    };
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLDisconnect("SQLDisconnect", m_connectionHandle, &disconnect));
    WaitForTask();
    EXPECT_EQ("-1 08003 HY010", refusedBeside());
    EXPECT_EQ("-1 08003 HY010", clearingBeside());
    EXPECT_EQ("-1 08003", Records(CInterface::DispatchSQLDisconnect("SQLDisconnect", m_connectionHandle, &disconnect)));

    // A disconnect refused on the worker, a statement's asynchronous execution not yet collected.
    std::u16string text = u"DRIVER={Pelta};Servers=h:1";
    SQLDriverConnectWArgs connect{nullptr, Wide(text.c_str()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLDriverConnectW("SQLDriverConnectW", m_connectionHandle, &connect));
    WaitForTask();
    ASSERT_EQ(SQL_SUCCESS, CInterface::DispatchSQLDriverConnectW("SQLDriverConnectW", m_connectionHandle, &connect));
    SQLHANDLE statement = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, &statement));
    ASSERT_EQ(SQL_SUCCESS, m_driver.GetStatement(ToValue(statement))
                               ->SQLSetStmtAttrW(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
    Gate gate;
    EntryDataEngine::s_onPrepare = [&] { gate.Wait(); };
    SQLExecDirectWArgs execution{Wide(u"select 1"), SQL_NTS};
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLExecDirectW("SQLExecDirectW", statement, &execution));
    ASSERT_EQ(SQL_STILL_EXECUTING, CInterface::DispatchSQLDisconnect("SQLDisconnect", m_connectionHandle, &disconnect));
    WaitForTask();
    EXPECT_EQ("-1 HY010 HY010", refusedBeside());
    EXPECT_EQ("-1 HY010", Records(CInterface::DispatchSQLDisconnect("SQLDisconnect", m_connectionHandle, &disconnect)));
    gate.Open();
    EntryDataEngine::s_onPrepare = nullptr;
    m_driver.GetStatement(ToValue(statement))->GetPendingTask()->WaitUntilDone();
    CInterface::DispatchSQLExecDirectW("SQLExecDirectW", statement, &execution);
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, statement));
}

TEST_F(AsyncConnectionTest, AnUnknownHandleLeavesEveryDiagnosticAreaAsItWas)
{
    m_connection->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
    SQLDisconnectArgs disconnect{};
    EXPECT_EQ(SQL_INVALID_HANDLE, CInterface::DispatchSQLDisconnect("SQLDisconnect", ToHandle(987654), &disconnect));
    // A statement function given a connection's handle finds no statement.
    SQLFetchArgs fetch{};
    EXPECT_EQ(SQL_INVALID_HANDLE, CInterface::DispatchSQLFetch("SQLFetch", m_connectionHandle, &fetch));
    EXPECT_EQ("0 01000", Records(SQL_SUCCESS));
    EXPECT_EQ(nullptr, m_connection->GetPendingTask());
}

} // namespace
