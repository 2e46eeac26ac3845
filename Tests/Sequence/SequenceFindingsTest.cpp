// The faults the call sequences found, each as the plain sequence of calls that shows it, through
// the driver's exports over the canned store. Each sequence's input is also in the fuzzer's
// corpus (Tests/Fuzz/Corpus/FuzzSequences/), named after the test.

#include "Sequence/CannedDriver.h"
#include "Sequence/KnownFindings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

using Pelta::Test::CannedDriver;
using Pelta::Test::CannedStatements;
using Pelta::Test::OdbcFunctions;

namespace {

/// A connected connection of an ODBC 3 environment, and two statements of it.
class SequenceFindingsTest : public ::testing::Test
{
protected:
    SequenceFindingsTest()
    {
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection), SQL_SUCCESS);
        std::string text = CannedStatements().connectionString;
        EXPECT_EQ(odbc.SQLDriverConnect(m_connection, nullptr, Text(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                  SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &s1), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &s2), SQL_SUCCESS);
    }

    ~SequenceFindingsTest() override
    {
        odbc.SQLFreeHandle(SQL_HANDLE_STMT, s1);
        odbc.SQLFreeHandle(SQL_HANDLE_STMT, s2);
        odbc.SQLDisconnect(m_connection);
        odbc.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        odbc.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
    }

    /// Whether in_finding's mend has yet to land: its test is skipped until then.
    static bool IsPending(Pelta::Test::KnownFinding in_finding)
    {
        return (Pelta::Test::AvoidedFindings(Pelta::Test::ALL_KNOWN_FINDINGS) & in_finding) != 0;
    }

    static SQLCHAR* Text(std::string& io_text) { return reinterpret_cast<SQLCHAR*>(&io_text[0]); }

    SQLRETURN ExecDirect(SQLHSTMT in_statement, std::string in_text)
    {
        return odbc.SQLExecDirect(in_statement, Text(in_text), SQL_NTS);
    }

    SQLRETURN Prepare(SQLHSTMT in_statement, std::string in_text)
    {
        return odbc.SQLPrepare(in_statement, Text(in_text), SQL_NTS);
    }

    SQLHDESC RowDescriptor(SQLHSTMT in_statement)
    {
        SQLHDESC descriptor = SQL_NULL_HANDLE;
        EXPECT_EQ(odbc.SQLGetStmtAttr(in_statement, SQL_ATTR_IMP_ROW_DESC, &descriptor, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
        return descriptor;
    }

    /// The first record's SQLSTATE, or "".
    std::string State(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[256];
        SQLSMALLINT length = 0;
        odbc.SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof message, &length);
        return reinterpret_cast<char*>(state);
    }

    /// Column 1's name read from the statement's implementation row descriptor: the name, "no
    /// data" when there is no column 1, or "error <state>" when the read fails.
    std::string FirstColumnName(SQLHSTMT in_statement)
    {
        const SQLHDESC descriptor = RowDescriptor(in_statement);
        SQLCHAR name[64] = {};
        SQLINTEGER length = 0;
        const SQLRETURN code = odbc.SQLGetDescField(descriptor, 1, SQL_DESC_NAME, name, sizeof name, &length);
        if (code == SQL_ERROR)
        {
            return "error " + State(SQL_HANDLE_DESC, descriptor);
        }
        if (code == SQL_NO_DATA)
        {
            return "no data";
        }
        EXPECT_EQ(code, SQL_SUCCESS);
        return reinterpret_cast<char*>(name);
    }

    /// Whether the statement has nothing to describe: its row descriptor's record 1 is missing or
    /// refused for want of a result.
    bool IsUndescribed(SQLHSTMT in_statement)
    {
        const std::string name = FirstColumnName(in_statement);
        return name == "error HY010" || name == "no data";
    }

    const OdbcFunctions& odbc = CannedDriver();
    SQLHENV m_environment = SQL_NULL_HANDLE;
    SQLHDBC m_connection = SQL_NULL_HANDLE;
    SQLHSTMT s1 = SQL_NULL_HANDLE;
    SQLHSTMT s2 = SQL_NULL_HANDLE;
};

TEST_F(SequenceFindingsTest, RowDescriptorReadAfterTheLastResult)
{
    if (IsPending(Pelta::Test::ROWS_DESCRIBED_AFTER_RESULT))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    ASSERT_EQ(ExecDirect(s1, "select orders"), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLMoreResults(s1), SQL_NO_DATA);
    // No result is left to describe: the statement is back where nothing was executed.
    EXPECT_TRUE(IsUndescribed(s1)) << FirstColumnName(s1);
}

TEST_F(SequenceFindingsTest, RowDescriptorCopiedAfterAFailedCatalogFunction)
{
    if (IsPending(Pelta::Test::ROWS_DESCRIBED_AFTER_RESULT))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    ASSERT_EQ(Prepare(s1, "select orders"), SQL_SUCCESS);
    std::string catalog = "canned";
    ASSERT_EQ(odbc.SQLPrimaryKeys(s1, Text(catalog), SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
    EXPECT_EQ(State(SQL_HANDLE_STMT, s1), "HY009");
    SQLHDESC parameters = SQL_NULL_HANDLE;
    ASSERT_EQ(odbc.SQLGetStmtAttr(s2, SQL_ATTR_IMP_PARAM_DESC, &parameters, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
    // The failure left the statement without its prepared text: nothing to describe or copy.
    const SQLRETURN code = odbc.SQLCopyDesc(RowDescriptor(s1), parameters);
    EXPECT_TRUE(code == SQL_ERROR || code == SQL_SUCCESS) << code;
    EXPECT_TRUE(IsUndescribed(s1)) << FirstColumnName(s1);
}

TEST_F(SequenceFindingsTest, RowDescriptorReadAfterAFailedExecution)
{
    if (IsPending(Pelta::Test::ROWS_DESCRIBED_AFTER_RESULT))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    SQLCHAR values[3][3][8] = {};
    SQLLEN lengths[3][3] = {{SQL_NTS, SQL_NTS, SQL_NTS}, {SQL_NTS, SQL_NTS, SQL_NTS}, {SQL_NTS, SQL_NTS, SQL_NTS}};
    for (SQLUSMALLINT number = 1; number <= 3; ++number)
    {
        ASSERT_EQ(odbc.SQLBindParameter(s1, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, values[number - 1], 8,
                                        lengths[number - 1]),
                  SQL_SUCCESS);
    }
    ASSERT_EQ(Prepare(s1, "select ?, ?, region from orders where id = ?"), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLFreeStmt(s1, SQL_CLOSE), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLExecute(s1), SQL_ERROR);
    EXPECT_EQ(State(SQL_HANDLE_STMT, s1), "HYC00");
    // The statement stays prepared: its description is the prepared one.
    SQLCHAR name[16] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(odbc.SQLDescribeCol(s1, 3, name, sizeof name, &length, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "region");
}

TEST_F(SequenceFindingsTest, RowDescriptorSharedByTwoStatementsUnboundByOne)
{
    if (IsPending(Pelta::Test::SHARED_ROW_DESCRIPTOR))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    SQLHDESC shared = SQL_NULL_HANDLE;
    ASSERT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &shared), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_APP_ROW_DESC, shared, 0), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLSetStmtAttr(s2, SQL_ATTR_APP_ROW_DESC, shared, 0), SQL_SUCCESS);
    SQLINTEGER a = 0;
    SQLINTEGER b = 0;
    SQLLEN indicator = 0;
    ASSERT_EQ(odbc.SQLBindCol(s1, 1, SQL_C_SLONG, &a, 0, &indicator), SQL_SUCCESS);
    ASSERT_EQ(ExecDirect(s1, "select orders"), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLFetch(s1), SQL_SUCCESS);
    EXPECT_EQ(a, 1);
    ASSERT_EQ(odbc.SQLFreeStmt(s2, SQL_UNBIND), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLBindCol(s2, 1, SQL_C_SLONG, &b, 0, &indicator), SQL_SUCCESS);
    ASSERT_EQ(ExecDirect(s2, "select orders"), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLFetch(s2), SQL_SUCCESS);
    EXPECT_EQ(b, 1);
    // The shared descriptor now binds column 1 to b, for both statements.
    ASSERT_EQ(odbc.SQLFetch(s1), SQL_SUCCESS);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(a, 1);
    odbc.SQLFreeHandle(SQL_HANDLE_DESC, shared);
}

TEST_F(SequenceFindingsTest, PreparedStatementExecutedAgainAfterItsRowCountFetchesItsRows)
{
    if (IsPending(Pelta::Test::EXECUTED_AGAIN_FROM_ROW_COUNT))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    ASSERT_EQ(Prepare(s1, "select orders; update 2; select empty"), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLExecute(s1), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLMoreResults(s1), SQL_SUCCESS);
    // The current result is the row count; executing again opens the query's rows.
    ASSERT_EQ(odbc.SQLExecute(s1), SQL_SUCCESS);
    EXPECT_EQ(odbc.SQLFetch(s1), SQL_SUCCESS) << State(SQL_HANDLE_STMT, s1);
    EXPECT_EQ(Prepare(s1, "select orders"), SQL_ERROR);
    EXPECT_EQ(State(SQL_HANDLE_STMT, s1), "24000");
}

TEST_F(SequenceFindingsTest, ConnectionsAsynchronousSwitchKeepsItsStatementsRecords)
{
    if (IsPending(Pelta::Test::ASYNC_SWITCH_CLEARS_RECORDS))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    EXPECT_EQ(ExecDirect(s1, "select missing"), SQL_ERROR);
    EXPECT_EQ(State(SQL_HANDLE_STMT, s1), "42S02");
    EXPECT_EQ(odbc.SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0),
              SQL_SUCCESS);
    EXPECT_EQ(State(SQL_HANDLE_STMT, s1), "42S02");
}

TEST_F(SequenceFindingsTest, StatementFreedWhileTheConnectionSetsAStatementAttribute)
{
    if (IsPending(Pelta::Test::STATEMENT_ATTRIBUTE_AT_FREE))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    // One thread allocates and frees statements while another sets a statement attribute on
    // their connection, which passes it on to each of its statements.
    std::atomic<bool> isDone{false};
    std::thread setter([&] {
        for (SQLULEN rows = 0; !isDone; rows = (rows + 1) % 7)
        {
            EXPECT_EQ(odbc.SQLSetConnectAttr(m_connection, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(rows), 0), SQL_SUCCESS);
        }
    });
    for (int round = 0; round < 3000; ++round)
    {
        SQLHSTMT statement = SQL_NULL_HANDLE;
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    }
    isDone = true;
    setter.join();
}

TEST_F(SequenceFindingsTest, StatementAllocatedWhileTheConnectionSetsAStatementAttribute)
{
    if (IsPending(Pelta::Test::INHERITED_ATTRIBUTE_RACE))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    // A new statement takes the statement attributes its connection holds while another thread
    // sets one of them.
    std::atomic<bool> isDone{false};
    std::thread setter([&] {
        for (SQLULEN value = SQL_ASYNC_ENABLE_OFF; !isDone; value = SQL_ASYNC_ENABLE_ON - value)
        {
            EXPECT_EQ(odbc.SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(value), 0),
                      SQL_SUCCESS);
        }
    });
    for (int round = 0; round < 3000; ++round)
    {
        SQLHSTMT statement = SQL_NULL_HANDLE;
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    }
    isDone = true;
    setter.join();
}

TEST_F(SequenceFindingsTest, RowDescriptorSetWhileItsStatementExecutes)
{
    if (IsPending(Pelta::Test::ROW_DESCRIPTOR_FLAG_RACE))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    // One thread binds column 1 through the statement's row descriptor while another executes
    // and closes the statement: a data race for ThreadSanitizer.
    SQLHDESC rows = SQL_NULL_HANDLE;
    ASSERT_EQ(odbc.SQLGetStmtAttr(s1, SQL_ATTR_APP_ROW_DESC, &rows, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
    std::atomic<bool> isDone{false};
    std::thread binder([&] {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        while (!isDone)
        {
            EXPECT_EQ(odbc.SQLSetDescRec(rows, 1, SQL_C_SLONG, 0, 4, 0, 0, &value, &indicator, &indicator), SQL_SUCCESS);
        }
    });
    for (int round = 0; round < 500; ++round)
    {
        EXPECT_EQ(ExecDirect(s1, "select orders"), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLFreeStmt(s1, SQL_CLOSE), SQL_SUCCESS);
    }
    isDone = true;
    binder.join();
}

TEST_F(SequenceFindingsTest, CatalogFunctionWhileTheConnectionChangesItsCatalog)
{
    if (IsPending(Pelta::Test::CURRENT_CATALOG_RACE))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    // One thread sets the current catalog over and over while another runs a catalog function
    // without a catalog, which reads the current one.
    std::atomic<bool> isDone{false};
    std::thread setter([&] {
        std::string names[] = {"canned", "other"};
        for (int round = 0; !isDone; ++round)
        {
            // Refused (24000) while the other thread's catalog result is open.
            odbc.SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, Text(names[round % 2]), SQL_NTS);
        }
    });
    std::string table = "orders";
    for (int round = 0; round < 2000; ++round)
    {
        EXPECT_EQ(odbc.SQLPrimaryKeys(s1, nullptr, 0, nullptr, 0, Text(table), SQL_NTS), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLFreeStmt(s1, SQL_CLOSE), SQL_SUCCESS);
    }
    isDone = true;
    setter.join();
}

TEST_F(SequenceFindingsTest, CatalogFunctionWhileItsStatementChangesItsMetadataId)
{
    if (IsPending(Pelta::Test::METADATA_ID_RACE))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    // One thread switches the statement's SQL_ATTR_METADATA_ID while another calls a catalog
    // function on the statement, which reads the attribute before it finds the cursor open.
    ASSERT_EQ(ExecDirect(s1, "select orders"), SQL_SUCCESS);
    std::atomic<bool> isDone{false};
    std::thread setter([&] {
        for (SQLULEN value = SQL_FALSE; !isDone; value = SQL_TRUE - value)
        {
            EXPECT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(value), 0), SQL_SUCCESS);
        }
    });
    std::string table = "orders";
    for (int round = 0; round < 20000; ++round)
    {
        EXPECT_EQ(odbc.SQLTables(s1, nullptr, 0, nullptr, 0, Text(table), SQL_NTS, nullptr, 0), SQL_ERROR);
    }
    isDone = true;
    setter.join();
}

TEST_F(SequenceFindingsTest, AnsiDiagnosticsFindNoHandleBeforeTheirLength)
{
    if (IsPending(Pelta::Test::ANSI_DIAGNOSTICS_LENGTH_FIRST))
    {
        GTEST_SKIP() << "its mend has not landed";
    }
    SQLCHAR state[6];
    SQLCHAR message[8];
    SQLSMALLINT length = 0;
    EXPECT_EQ(odbc.SQLGetDiagRec(SQL_HANDLE_STMT, SQL_NULL_HANDLE, 1, state, nullptr, message, -1, &length), SQL_INVALID_HANDLE);
    EXPECT_EQ(odbc.SQLGetDiagField(SQL_HANDLE_STMT, SQL_NULL_HANDLE, 1, SQL_DIAG_MESSAGE_TEXT, message, -1, &length),
              SQL_INVALID_HANDLE);
}

} // namespace
