// Faults the call sequences found, each as the plain sequence of calls that shows it, through the
// driver's exports over the canned store. The fuzzer's corpus (Tests/Fuzz/Corpus/FuzzSequences/)
// keeps sequences that showed findings, named after what they showed. The findings that other
// tests hold are not repeated here.

#include "Sequence/CannedDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

TEST_F(SequenceFindingsTest, APreparationLostToAFailedCallLeavesNothingToDescribeOrCopy)
{
    // A failed catalog function (a catalog where the data source has none) or a failed
    // preparation (an empty text) discards the prepared text, and its description with it.
    struct Loss
    {
        const char* call;
        std::function<SQLRETURN()> fail;
        const char* state;
    };
    const Loss losses[] = {
        {"SQLPrimaryKeys", [this] {
             std::string catalog = "canned";
             return odbc.SQLPrimaryKeys(s1, Text(catalog), SQL_NTS, nullptr, 0, nullptr, 0);
         }, "HY009"},
        {"SQLPrepare", [this] { return Prepare(s1, ""); }, "42000"},
    };
    SQLHDESC parameters = SQL_NULL_HANDLE;
    ASSERT_EQ(odbc.SQLGetStmtAttr(s2, SQL_ATTR_IMP_PARAM_DESC, &parameters, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
    for (const Loss& loss : losses)
    {
        SCOPED_TRACE(loss.call);
        ASSERT_EQ(Prepare(s1, "select orders"), SQL_SUCCESS);
        ASSERT_EQ(loss.fail(), SQL_ERROR);
        EXPECT_EQ(State(SQL_HANDLE_STMT, s1), loss.state);
        EXPECT_TRUE(IsUndescribed(s1)) << FirstColumnName(s1);
        EXPECT_EQ(odbc.SQLCopyDesc(RowDescriptor(s1), parameters), SQL_ERROR);
        EXPECT_EQ(State(SQL_HANDLE_DESC, parameters), "HY010");
    }
}

TEST_F(SequenceFindingsTest, ANegativeBufferLengthIsRefusedOnEveryRoad)
{
    // One explicit descriptor as the parameters and the rows of a statement: a parameter's
    // buffer length became a column's, and the elements of a fetched array after the first went
    // before the buffer.
    SQLHDESC shared = SQL_NULL_HANDLE;
    ASSERT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &shared), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_APP_PARAM_DESC, shared, 0), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_APP_ROW_DESC, shared, 0), SQL_SUCCESS);
    SQLCHAR buffer[64] = {};
    struct Road
    {
        const char* call;
        std::function<SQLRETURN()> bind;
        SQLSMALLINT handleType;
        SQLHANDLE handle;
    };
    const Road roads[] = {
        {"SQLBindParameter", [&] {
             return odbc.SQLBindParameter(s1, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, 1, 0, buffer, -1, nullptr);
         }, SQL_HANDLE_STMT, s1},
        {"SQLSetDescField", [&] {
             return odbc.SQLSetDescField(shared, 1, SQL_DESC_OCTET_LENGTH, reinterpret_cast<SQLPOINTER>(-1), 0);
         }, SQL_HANDLE_DESC, shared},
        {"SQLSetDescRec", [&] {
             return odbc.SQLSetDescRec(shared, 1, SQL_C_BINARY, 0, -1, 0, 0, buffer, nullptr, nullptr);
         }, SQL_HANDLE_DESC, shared},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.call);
        EXPECT_EQ(road.bind(), SQL_ERROR);
        EXPECT_EQ(State(road.handleType, road.handle), "HY090");
    }
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(ExecDirect(s1, "select many"), SQL_SUCCESS);
    const SQLRETURN fetched = odbc.SQLFetch(s1);
    EXPECT_TRUE(fetched == SQL_SUCCESS || fetched == SQL_SUCCESS_WITH_INFO) << fetched;
    odbc.SQLFreeStmt(s1, SQL_CLOSE);
    odbc.SQLFreeHandle(SQL_HANDLE_DESC, shared);
}

TEST_F(SequenceFindingsTest, StatementAllocatedWhileTheConnectionSetsAStatementAttribute)
{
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

TEST_F(SequenceFindingsTest, AFetchRefusedWhileReadingTheBindingsLeavesNoneOfThemBehind)
{
    // A fetch through an explicit row descriptor is refused at its second bound column (no GUID
    // from a number), having read the first; the statement takes its own row descriptor again, whose
    // bindings the cursor had read before, and the explicit one's records go. The next fetch must
    // not write through the first column's record.
    SQLHDESC explicitRows = SQL_NULL_HANDLE;
    ASSERT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &explicitRows), SQL_SUCCESS);
    ASSERT_EQ(ExecDirect(s1, "select orders"), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLFetch(s1), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_APP_ROW_DESC, explicitRows, SQL_IS_POINTER), SQL_SUCCESS);
    SQLINTEGER id = 0;
    SQLGUID guid{};
    ASSERT_EQ(odbc.SQLBindCol(s1, 1, SQL_C_SLONG, &id, sizeof id, nullptr), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLBindCol(s1, 3, SQL_C_GUID, &guid, sizeof guid, nullptr), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLFetch(s1), SQL_ERROR);
    EXPECT_EQ(State(SQL_HANDLE_STMT, s1), "07006");
    ASSERT_EQ(odbc.SQLSetStmtAttr(s1, SQL_ATTR_APP_ROW_DESC, SQL_NULL_HANDLE, SQL_IS_POINTER), SQL_SUCCESS);
    ASSERT_EQ(odbc.SQLFreeHandle(SQL_HANDLE_DESC, explicitRows), SQL_SUCCESS);
    id = -1;
    EXPECT_EQ(odbc.SQLFetch(s1), SQL_SUCCESS);
    EXPECT_EQ(id, -1) << "the fetch wrote through a binding of the freed descriptor";
}

/// A connected connection of an ODBC 3.80 environment, and a statement of it that runs its calls
/// asynchronously; the connection's asynchronous functions off until a test turns them on.
class AsynchronousCallFindingsTest : public ::testing::Test
{
protected:
    AsynchronousCallFindingsTest()
    {
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0),
                  SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection), SQL_SUCCESS);
        EXPECT_EQ(Connect(), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLGetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, &rows, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
        EXPECT_EQ(odbc.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
                  SQL_SUCCESS);
    }

    ~AsynchronousCallFindingsTest() override
    {
        odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        ToEnd([this] { return odbc.SQLDisconnect(connection); });
        odbc.SQLFreeHandle(SQL_HANDLE_DBC, connection);
        odbc.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
    }

    SQLRETURN Connect()
    {
        std::string text = CannedStatements().connectionString;
        return odbc.SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT);
    }

    /// Starts the statement's query, which stays pending until ExecDirect collects it.
    SQLRETURN ExecDirect()
    {
        std::string text = "select orders";
        return ToEnd([&] { return odbc.SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS); }, 0);
    }

    void SetAsyncFunctions(SQLULEN in_value)
    {
        EXPECT_EQ(odbc.SQLSetConnectAttr(connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, reinterpret_cast<SQLPOINTER>(in_value),
                                         SQL_IS_UINTEGER),
                  SQL_SUCCESS);
    }

    /// in_call's outcome once it no longer returns SQL_STILL_EXECUTING, calling it at most
    /// in_polls times more (the first outcome: 0).
    static SQLRETURN ToEnd(const std::function<SQLRETURN()>& in_call, int in_polls = 100000)
    {
        SQLRETURN code = in_call();
        for (int poll = 0; code == SQL_STILL_EXECUTING && poll < in_polls; ++poll)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            code = in_call();
        }
        return code;
    }

    /// The SQLSTATEs of every record of the handle.
    std::vector<std::string> StatesOf(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        std::vector<std::string> states;
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        for (SQLSMALLINT number = 1;
             odbc.SQLGetDiagRec(in_type, in_handle, number, state, &native, nullptr, 0, nullptr) == SQL_SUCCESS; ++number)
        {
            states.emplace_back(reinterpret_cast<char*>(state));
        }
        return states;
    }

    const OdbcFunctions& odbc = CannedDriver();
    SQLHENV m_environment = SQL_NULL_HANDLE;
    SQLHDBC connection = SQL_NULL_HANDLE;
    SQLHSTMT statement = SQL_NULL_HANDLE;
    SQLHDESC rows = SQL_NULL_HANDLE;
};

using States = std::vector<std::string>;

TEST_F(AsynchronousCallFindingsTest, CallsBesideAPendingConnectAreRefusedAndTakeNoneOfItsRecords)
{
    // An allocation went ahead beside the connection's asynchronous connect, and cleared the
    // records the connect was to be collected with.
    SetAsyncFunctions(SQL_ASYNC_DBC_ENABLE_ON);
    ASSERT_EQ(Connect(), SQL_STILL_EXECUTING);
    struct Refused
    {
        const char* call;
        std::function<SQLRETURN(SQLHANDLE&)> run;
        SQLSMALLINT givenType;
    };
    const Refused refused[] = {
        {"SQLAllocHandle(SQL_HANDLE_STMT)", [&](SQLHANDLE& out_handle) { return odbc.SQLAllocHandle(SQL_HANDLE_STMT, connection, &out_handle); },
         SQL_HANDLE_STMT},
        {"SQLAllocHandle(SQL_HANDLE_DESC)", [&](SQLHANDLE& out_handle) { return odbc.SQLAllocHandle(SQL_HANDLE_DESC, connection, &out_handle); },
         SQL_HANDLE_DESC},
        {"SQLGetFunctions", [&](SQLHANDLE&) {
             SQLUSMALLINT supported = 0;
             return odbc.SQLGetFunctions(connection, SQL_API_SQLFETCH, &supported);
         }, 0},
        {"SQLFreeHandle(SQL_HANDLE_DBC)", [&](SQLHANDLE&) { return odbc.SQLFreeHandle(SQL_HANDLE_DBC, connection); }, 0},
    };
    for (const Refused& call : refused)
    {
        SCOPED_TRACE(call.call);
        SQLHANDLE handle = SQL_NULL_HANDLE;
        EXPECT_EQ(call.run(handle), SQL_ERROR);
        const States states = StatesOf(SQL_HANDLE_DBC, connection);
        EXPECT_NE(std::find(states.begin(), states.end(), "HY010"), states.end()) << ::testing::PrintToString(states);
        if (handle != SQL_NULL_HANDLE)
        {
            odbc.SQLFreeHandle(call.givenType, handle);
        }
    }
    EXPECT_EQ(ToEnd([this] { return Connect(); }), SQL_ERROR);
    EXPECT_EQ(StatesOf(SQL_HANDLE_DBC, connection), States{"08002"});
}

TEST_F(AsynchronousCallFindingsTest, AnAsynchronousDisconnectThatAStatementsCallRefusesCollectsItsRefusal)
{
    // The refusal was posted beside the disconnect's own records, and went when they were
    // collected: SQL_ERROR without a record.
    SetAsyncFunctions(SQL_ASYNC_DBC_ENABLE_ON);
    ASSERT_EQ(ExecDirect(), SQL_STILL_EXECUTING);
    ASSERT_EQ(odbc.SQLDisconnect(connection), SQL_STILL_EXECUTING);
    EXPECT_EQ(ToEnd([this] { return odbc.SQLDisconnect(connection); }), SQL_ERROR);
    EXPECT_EQ(StatesOf(SQL_HANDLE_DBC, connection), States{"HY010"});
    EXPECT_EQ(ToEnd([this] { return ExecDirect(); }), SQL_SUCCESS);
}

TEST_F(AsynchronousCallFindingsTest, AFreeOrDisconnectThatAStatementsCallRefusesHoldsItsRefusalAlone)
{
    // Refused beside a call on another handle, a disconnect or a free kept the records of the
    // call before it on its own handle, ahead of its refusal.
    struct Refusal
    {
        const char* call;
        std::function<SQLRETURN()> before;
        std::function<SQLRETURN()> refused;
        SQLSMALLINT type;
        SQLHANDLE handle;
        const char* state;
    };
    const Refusal refusals[] = {
        {"SQLDisconnect", [&] { return odbc.SQLSetConnectAttr(connection, 9999, nullptr, 0); },
         [&] { return odbc.SQLDisconnect(connection); }, SQL_HANDLE_DBC, connection, "HY010"},
        {"SQLFreeHandle(SQL_HANDLE_DBC)", [&] { return Connect(); },
         [&] { return odbc.SQLFreeHandle(SQL_HANDLE_DBC, connection); }, SQL_HANDLE_DBC, connection, "HY010"},
        {"SQLFreeHandle(SQL_HANDLE_DESC)", [&] {
             SQLINTEGER value = 0;
             return odbc.SQLGetDescField(rows, 0, 9999, &value, sizeof value, nullptr);
         },
         [&] { return odbc.SQLFreeHandle(SQL_HANDLE_DESC, rows); }, SQL_HANDLE_DESC, rows, nullptr},
    };
    ASSERT_EQ(ExecDirect(), SQL_STILL_EXECUTING);
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.call);
        ASSERT_EQ(refusal.before(), SQL_ERROR);
        EXPECT_EQ(refusal.refused(), SQL_ERROR);
        const States states = StatesOf(refusal.type, refusal.handle);
        // An implicit descriptor's free may be refused as the statement's own (HY017) instead.
        EXPECT_EQ(states.size(), 1U) << ::testing::PrintToString(states);
        if (refusal.state != nullptr)
        {
            EXPECT_EQ(states, States{refusal.state});
        }
    }
    EXPECT_EQ(ToEnd([this] { return ExecDirect(); }), SQL_SUCCESS);
}

} // namespace
