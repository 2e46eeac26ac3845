// The exported functions called directly, without a Driver Manager in between: what each
// returns for the handle kinds and values it is given, and the ANSI forms' conversion of text,
// which the Driver Manager would otherwise check or hide.

#include "Integration/Exports/DriverLibrary.h"
#include "Common/CallerPause.h"
#include "Common/TemporaryDirectory.h"
#include "Common/TimeBudget.h"
#include "Integration/Support/HandleLifetimeScenarios.h"
#include "Integration/Support/NoDescriptorLeftRun.h"
#include "Sequence/SequenceRunner.h"
#include "Support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Orvik::Testing::Rounds;
using Orvik::Testing::ThreadTestBudget;
using Pelta::Test::DriverLibrary;
using Pelta::Test::HandleLifetimeScenarios;
using Pelta::Test::OdbcApi;
using Pelta::Test::TestServer;

namespace {

// The profile of no data source and empty driver settings: nothing of the machine's reaches the
// driver. Set before the library is opened.
Orvik::Testing::TemporaryDirectory g_directory;
Orvik::Testing::ScopedEnvironment g_user("PELTA_REGISTRY_HKCU", g_directory / "user.reg");
Orvik::Testing::ScopedEnvironment g_machine("PELTA_REGISTRY_HKLM", g_directory / "machine.reg");
Orvik::Testing::ScopedEnvironment g_odbcIni("ODBCINI", g_directory / "odbc.ini");
Orvik::Testing::ScopedEnvironment g_odbcSysIni("ODBCSYSINI", g_directory.Path());
Orvik::Testing::ScopedEnvironment g_ansi("ORVIK_APP_ANSI_ENCODING", std::string("UTF-8"));
Orvik::Testing::ScopedEnvironment g_proxy("no_proxy", std::string("127.0.0.1,localhost"));

const std::string CLUSTER_NAME = "exports-cluster-0001";

DriverLibrary& Library()
{
    static DriverLibrary library(PELTA_LIBRARY);
    return library;
}

TestServer& Server()
{
    static TestServer server([] {
        Pelta::Test::TestServerOptions options;
        options.sampleData = true;
        options.extraArguments = {"--cluster-name", CLUSTER_NAME};
        return options;
    }());
    return server;
}

#define DRIVER(NAME) PELTA_EXPORT(Library(), NAME)

const OdbcApi& Api()
{
#define PELTA_FROM_LIBRARY(NAME) DRIVER(NAME),
    static const OdbcApi api{PELTA_ODBC_API_FUNCTIONS(PELTA_FROM_LIBRARY)};
#undef PELTA_FROM_LIBRARY
    return api;
}

std::string ConnectionString()
{
    return std::string("DRIVER=") + PELTA_LIBRARY + ";Servers=" + Server().Address();
}

HandleLifetimeScenarios Scenarios()
{
    return HandleLifetimeScenarios(Api(), Server(), ConnectionString());
}

SQLHANDLE AsHandle(uintptr_t in_value)
{
    return reinterpret_cast<SQLHANDLE>(in_value);
}

/// The records of a handle as "STATE:message" lines, read with the driver's ANSI
/// SQLGetDiagRec.
std::vector<std::string> Records(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    return Api().Records(in_type, in_handle);
}

class ExportsTest : public ::testing::Test
{
protected:
    ExportsTest()
    {
        EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment), SQL_SUCCESS);
        EXPECT_EQ(DRIVER(SQLSetEnvAttr)(m_environment, SQL_ATTR_ODBC_VERSION,
                                        reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0),
                  SQL_SUCCESS);
        EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_DBC, m_environment, &m_connection), SQL_SUCCESS);
    }

    ~ExportsTest() override
    {
        if (m_statement != SQL_NULL_HANDLE)
        {
            DRIVER(SQLFreeHandle)(SQL_HANDLE_STMT, m_statement);
        }
        if (m_connected)
        {
            DRIVER(SQLDisconnect)(m_connection);
        }
        if (m_connection != SQL_NULL_HANDLE)
        {
            DRIVER(SQLFreeHandle)(SQL_HANDLE_DBC, m_connection);
        }
        if (m_environment != SQL_NULL_HANDLE)
        {
            DRIVER(SQLFreeHandle)(SQL_HANDLE_ENV, m_environment);
        }
    }

    void Connect()
    {
        const std::string text = ConnectionString();
        ASSERT_EQ(DRIVER(SQLDriverConnect)(m_connection, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT),
                  SQL_SUCCESS)
            << ::testing::PrintToString(Records(SQL_HANDLE_DBC, m_connection));
        m_connected = true;
        ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, m_connection, &m_statement), SQL_SUCCESS);
    }

    SQLRETURN ExecuteFailing()
    {
        return DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"select * from no_such_table", SQL_NTS);
    }

    SQLHANDLE m_environment = nullptr;
    SQLHANDLE m_connection = nullptr;
    SQLHANDLE m_statement = nullptr;
    bool m_connected = false;
};

TEST_F(ExportsTest, AllocHandleByTypeAndParent)
{
    SQLHANDLE made = AsHandle(77);
    EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_ENV, m_environment, &made), SQL_INVALID_HANDLE);
    EXPECT_EQ(made, AsHandle(77));
    EXPECT_EQ(DRIVER(SQLAllocHandle)(5, m_environment, &made), SQL_ERROR);
    EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_DBC, AsHandle(999999), &made), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, AsHandle(999999), &made), SQL_INVALID_HANDLE);
    EXPECT_TRUE(Records(SQL_HANDLE_ENV, m_environment).empty());

    // A connection not yet connected refuses a statement: the output is the null handle.
    made = AsHandle(77);
    EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, m_connection, &made), SQL_ERROR);
    EXPECT_EQ(made, nullptr);
    const std::vector<std::string> records = Records(SQL_HANDLE_DBC, m_connection);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, 6), "08003:");
}

TEST_F(ExportsTest, HandleTypesTheRoutedFunctionsRefuse)
{
    EXPECT_EQ(DRIVER(SQLFreeHandle)(5, m_environment), SQL_ERROR);
    EXPECT_EQ(DRIVER(SQLFreeHandle)(SQL_HANDLE_STMT, AsHandle(999999)), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLEndTran)(SQL_HANDLE_STMT, m_connection, SQL_COMMIT), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLEndTran)(SQL_HANDLE_DESC, m_connection, SQL_COMMIT), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLEndTran)(SQL_HANDLE_ENV, AsHandle(999999), SQL_COMMIT), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLCancelHandle)(SQL_HANDLE_ENV, m_environment), SQL_ERROR);
    EXPECT_EQ(DRIVER(SQLCancelHandle)(SQL_HANDLE_DESC, m_connection), SQL_ERROR);
    EXPECT_TRUE(Records(SQL_HANDLE_ENV, m_environment).empty());
    EXPECT_EQ(DRIVER(SQLCancelHandle)(SQL_HANDLE_DBC, AsHandle(999999)), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLGetDiagRecW)(SQL_HANDLE_STMT, AsHandle(999999), 1, nullptr, nullptr, nullptr, 0, nullptr),
              SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLGetDiagRecW)(7, m_environment, 1, nullptr, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
}

TEST_F(ExportsTest, CopyDescWithAnUnknownHandleCopiesNothing)
{
    Connect();
    SQLHANDLE rowDescriptor = SQL_NULL_HANDLE;
    ASSERT_EQ(DRIVER(SQLGetStmtAttr)(m_statement, SQL_ATTR_APP_ROW_DESC, &rowDescriptor, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLCopyDesc)(AsHandle(999999), rowDescriptor), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLCopyDesc)(rowDescriptor, AsHandle(999999)), SQL_INVALID_HANDLE);
    SQLSMALLINT count = -1;
    EXPECT_EQ(DRIVER(SQLGetDescField)(rowDescriptor, 0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count, 0);
}

/// The SQLSTATE of the first record of a handle, or "none".
std::string FirstState(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    const std::vector<std::string> records = Records(in_type, in_handle);
    return records.empty() ? "none" : records.front().substr(0, 5);
}

TEST_F(ExportsTest, TheRowDescriptorOfAStatementWhoseResultHasGoneDescribesNothing)
{
    // Each way a result comes and goes leaves the statement in its allocated state, whose row
    // descriptor is not populated for any reader, the descriptor functions on its handle among them.
    Connect();
    SQLHANDLE ird = SQL_NULL_HANDLE;
    ASSERT_EQ(DRIVER(SQLGetStmtAttr)(m_statement, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr), SQL_SUCCESS);
    SQLHANDLE copy = SQL_NULL_HANDLE;
    ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_DESC, m_connection, &copy), SQL_SUCCESS);
    struct Ending
    {
        const char* name;
        SQLRETURN (*end)(SQLHANDLE);
        SQLRETURN result;
    };
    const Ending endings[] = {
        {"SQLMoreResults", [](SQLHANDLE in_statement) { return DRIVER(SQLMoreResults)(in_statement); }, SQL_NO_DATA},
        {"SQLFreeStmt(SQL_CLOSE)", [](SQLHANDLE in_statement) { return DRIVER(SQLFreeStmt)(in_statement, SQL_CLOSE); },
         SQL_SUCCESS},
        {"SQLCloseCursor", [](SQLHANDLE in_statement) { return DRIVER(SQLCloseCursor)(in_statement); }, SQL_SUCCESS},
    };
    for (const bool isCatalog : {false, true})
    {
        for (const Ending& ending : endings)
        {
            SCOPED_TRACE(std::string(isCatalog ? "SQLTables, " : "select, ") + ending.name);
            const SQLRETURN run =
                isCatalog ? DRIVER(SQLTables)(m_statement, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)
                          : DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"select * from sample_orders", SQL_NTS);
            ASSERT_EQ(run, SQL_SUCCESS);
            SQLCHAR name[32] = {};
            ASSERT_EQ(DRIVER(SQLGetDescField)(ird, 1, SQL_DESC_NAME, name, sizeof name, nullptr), SQL_SUCCESS);
            EXPECT_STREQ(reinterpret_cast<const char*>(name), isCatalog ? "TABLE_CAT" : "region");
            ASSERT_EQ(ending.end(m_statement), ending.result);

            SQLSMALLINT count = -1;
            EXPECT_EQ(DRIVER(SQLGetDescField)(ird, 0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_ERROR);
            EXPECT_EQ(FirstState(SQL_HANDLE_DESC, ird), "HY010");
            EXPECT_EQ(DRIVER(SQLGetDescField)(ird, 1, SQL_DESC_NAME, name, sizeof name, nullptr), SQL_ERROR);
            EXPECT_EQ(FirstState(SQL_HANDLE_DESC, ird), "HY010");
            SQLSMALLINT type = 0;
            EXPECT_EQ(DRIVER(SQLGetDescRec)(ird, 1, name, sizeof name, nullptr, &type, nullptr, nullptr, nullptr,
                                            nullptr, nullptr),
                      SQL_ERROR);
            EXPECT_EQ(FirstState(SQL_HANDLE_DESC, ird), "HY010");
            EXPECT_EQ(DRIVER(SQLCopyDesc)(ird, copy), SQL_ERROR);
            EXPECT_EQ(FirstState(SQL_HANDLE_DESC, copy), "HY010");
            EXPECT_EQ(DRIVER(SQLDescribeCol)(m_statement, 1, name, sizeof name, nullptr, &type, nullptr, nullptr,
                                             nullptr),
                      SQL_ERROR);
            EXPECT_EQ(DRIVER(SQLNumResultCols)(m_statement, &count), SQL_ERROR);
            SQLLEN numeric = 0;
            EXPECT_EQ(DRIVER(SQLColAttribute)(m_statement, 1, SQL_DESC_TYPE, nullptr, 0, nullptr, &numeric), SQL_ERROR);
            EXPECT_EQ(FirstState(SQL_HANDLE_STMT, m_statement), "HY010");
        }
    }
    EXPECT_EQ(DRIVER(SQLFreeHandle)(SQL_HANDLE_DESC, copy), SQL_SUCCESS);
}

TEST_F(ExportsTest, FreeStmtWithDropFreesAsFreeHandleDoes)
{
    Connect();
    ASSERT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"select id from sample_byte", SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLFreeStmt)(m_statement, SQL_DROP), SQL_SUCCESS);
    SQLLEN count = 0;
    EXPECT_EQ(DRIVER(SQLRowCount)(m_statement, &count), SQL_INVALID_HANDLE);
    EXPECT_EQ(DRIVER(SQLFreeStmt)(m_statement, SQL_DROP), SQL_INVALID_HANDLE);
    m_statement = SQL_NULL_HANDLE;
}

TEST_F(ExportsTest, AConnectionIsNotFreedWhileAnotherThreadConnectsIt)
{
    // The server holds its answer to the probe of the connect, which then still waits for it.
    ASSERT_EQ(Server().Control("POST", "/reset", "{}").status, 200);
    ASSERT_EQ(Server().Control("POST", "/faults", R"({"method":"GET","delay":3,"times":1})").status, 200);
    const std::string text = std::string("DRIVER=") + PELTA_LIBRARY + ";Servers=" + Server().Address() + ";Timeout=60";
    SQLRETURN connected = SQL_ERROR;
    std::thread connector([&] {
        connected = DRIVER(SQLDriverConnect)(m_connection, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                             SQL_DRIVER_NOPROMPT);
    });
    while (Server().Control("GET", "/log").body.find("\"probe\"") == std::string::npos)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Freeing the connection, or the environment and so the connection with it, is refused.
    // Each refusal is reported on the handle it was asked to free.
    const SQLRETURN connectionFreed = DRIVER(SQLFreeHandle)(SQL_HANDLE_DBC, m_connection);
    const std::vector<std::string> connectionRecords = Records(SQL_HANDLE_DBC, m_connection);
    const SQLRETURN environmentFreed = DRIVER(SQLFreeHandle)(SQL_HANDLE_ENV, m_environment);
    const std::vector<std::string> environmentRecords = Records(SQL_HANDLE_ENV, m_environment);
    connector.join();
    EXPECT_EQ(connectionFreed, SQL_ERROR);
    EXPECT_EQ(environmentFreed, SQL_ERROR);
    for (const auto& records : {connectionRecords, environmentRecords})
    {
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].substr(0, 6), "HY010:") << records[0];
    }
    // The connect ended as usual: the connection works, and is freed afterwards.
    ASSERT_EQ(connected, SQL_SUCCESS);
    m_connected = true;
    ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, m_connection, &m_statement), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"select id from sample_byte", SQL_NTS), SQL_SUCCESS);
}

// A statement freed on one thread while two others call on it by its handle without a pause:
// each free is refused with HY010 while a call runs and goes ahead between two calls, when a
// caller may just have found the handle; each call works on the statement or, once the free
// went ahead, finds no handle. Nothing ever reaches the statement freed, which the sanitizers
// would report. A refusal tells why on the statement alone: the connection keeps its records
// and answers its calls. The rounds begin the free at other moments. A free the callers keep
// refused for a while goes ahead while they stand between two calls; one refused even then fails
// the round.
TEST_F(ExportsTest, AStatementFreedWhileOtherThreadsCallOnItIsRefusedOrLeavesThemNoHandle)
{
    constexpr int ROUNDS = 100;
    constexpr int CALLERS = 2;
    Connect();
    std::map<std::string, int> frees;
    std::map<SQLRETURN, int> calls;
    int callsAfterTheFree = 0;
    for (int round = 0; round < ROUNDS; ++round)
    {
        SQLHANDLE statement = SQL_NULL_HANDLE;
        ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, m_connection, &statement), SQL_SUCCESS);
        ASSERT_EQ(DRIVER(SQLExecDirect)(statement, (SQLCHAR*)"select id from sample_byte", SQL_NTS), SQL_SUCCESS);
        std::atomic<bool> isFreed{false};
        std::atomic<bool> isStopped{false};
        std::atomic<int> callersStarted{0};
        Orvik::Testing::CallerPause pause(CALLERS);
        std::vector<std::map<SQLRETURN, int>> results(CALLERS);
        std::vector<int> lateCalls(CALLERS);
        std::vector<std::thread> callers;
        for (int caller = 0; caller < CALLERS; ++caller)
        {
            callers.emplace_back([&, caller] {
                SQLRETURN result = SQL_SUCCESS;
                for (int call = 1; result != SQL_INVALID_HANDLE && !isStopped; ++call)
                {
                    pause.BeforeCall();
                    // A dispatched call and one that is not, each of which works in every state.
                    const bool wasFreed = isFreed;
                    SQLLEN count = 0;
                    result = call % 2 == 0 ? DRIVER(SQLFetch)(statement) : DRIVER(SQLRowCount)(statement, &count);
                    lateCalls[caller] += wasFreed && result != SQL_INVALID_HANDLE ? 1 : 0;
                    ++results[caller][result];
                    callersStarted += call == 1 ? 1 : 0;
                }
                pause.Leave();
            });
        }
        while (callersStarted < CALLERS)
        {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(round % 10 * 20));
        SQLRETURN freed = SQL_ERROR;
        while (freed != SQL_SUCCESS && pause.NextTry())
        {
            freed = DRIVER(SQLFreeHandle)(SQL_HANDLE_STMT, statement);
            if (freed == SQL_SUCCESS)
            {
                ++frees["OK"];
                break;
            }
            // A caller's call since may have cleared the statement's record.
            const std::vector<std::string> records = Records(SQL_HANDLE_STMT, statement);
            ++frees[std::to_string(freed) + " " + (records.empty() ? "cleared" : records[0].substr(0, 5))];
            const std::vector<std::string> connectionRecords = Records(SQL_HANDLE_DBC, m_connection);
            if (!connectionRecords.empty())
            {
                ++frees["on the connection " + connectionRecords[0].substr(0, 5)];
            }
            SQLUINTEGER autocommit = 0;
            const SQLRETURN asked = DRIVER(SQLGetConnectAttr)(m_connection, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr);
            if (asked != SQL_SUCCESS)
            {
                ++frees["connection call " + std::to_string(asked)];
            }
        }
        // Once the free went ahead, each caller ends at its call that finds no handle.
        isFreed = freed == SQL_SUCCESS;
        isStopped = !isFreed;
        pause.Resume();
        for (std::thread& caller : callers)
        {
            caller.join();
        }
        ASSERT_EQ(freed, SQL_SUCCESS) << "round " << round << ": refused until the bound, "
                                      << ::testing::PrintToString(frees);
        for (int caller = 0; caller < CALLERS; ++caller)
        {
            callsAfterTheFree += lateCalls[caller];
            EXPECT_EQ(results[caller][SQL_INVALID_HANDLE], 1) << "round " << round;
            for (const auto& result : results[caller])
            {
                calls[result.first] += result.second;
            }
        }
    }
    EXPECT_EQ(callsAfterTheFree, 0);
    EXPECT_EQ(frees["OK"], ROUNDS);
    frees.erase("OK");
    frees.erase("-1 HY010");
    frees.erase("-1 cleared");
    EXPECT_TRUE(frees.empty()) << ::testing::PrintToString(frees);
    // Fetches that found rows or their end, row counts, and the calls that found no handle.
    calls.erase(SQL_SUCCESS);
    calls.erase(SQL_NO_DATA);
    calls.erase(SQL_INVALID_HANDLE);
    EXPECT_TRUE(calls.empty()) << ::testing::PrintToString(calls);
}

// unixODBC refuses this free itself; a direct caller meets the driver's answer.
TEST_F(ExportsTest, AnEnvironmentWithAConnectionIsNotFreed)
{
    const SQLRETURN freed = DRIVER(SQLFreeHandle)(SQL_HANDLE_ENV, m_environment);
    if (freed == SQL_SUCCESS)
    {
        // Nothing is left to call or to free.
        m_connection = SQL_NULL_HANDLE;
        m_environment = SQL_NULL_HANDLE;
        FAIL() << "the environment was freed with its connection";
    }
    EXPECT_EQ(freed, SQL_ERROR);
    const std::vector<std::string> records = Records(SQL_HANDLE_ENV, m_environment);
    ASSERT_EQ(records.size(), 1u) << ::testing::PrintToString(records);
    EXPECT_EQ(records[0].substr(0, 6), "HY010:");

    // The connection is as it was, and goes first.
    SQLUINTEGER timeout = 99;
    EXPECT_EQ(DRIVER(SQLGetConnectAttr)(m_connection, SQL_ATTR_LOGIN_TIMEOUT, &timeout, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLFreeHandle)(SQL_HANDLE_DBC, m_connection), SQL_SUCCESS);
    m_connection = SQL_NULL_HANDLE;
    EXPECT_EQ(DRIVER(SQLFreeHandle)(SQL_HANDLE_ENV, m_environment), SQL_SUCCESS);
    m_environment = SQL_NULL_HANDLE;
}

// Handles freed, disconnected, cancelled and read across threads (see HandleLifetimeScenarios),
// called directly as an application linked against the driver does, which no Driver Manager
// keeps from freeing a handle of a running asynchronous call. A test that races its threads round
// after round for a fault that comes by chance runs for a budget shared among its parts, which
// PELTA_THREAD_TEST_SECONDS lengthens, and at least a few rounds on a machine too slow for them:
// each budget found the fault its test was written for on two loaded cores.

using namespace std::chrono_literals;

TEST(ExportsThreadsTest, ARefusedDisconnectChangesNothing)
{
    Scenarios().RefusedDisconnectChangesNothing(300, false);
}

TEST(ExportsThreadsTest, ARefusedFreeHidesNoHandle)
{
    using Free = HandleLifetimeScenarios::Free;
    Scenarios().RefusedFreeHidesNothing({Free::STATEMENT, Free::DISCONNECT, Free::CONNECTION}, 3);
}

TEST(ExportsThreadsTest, ACancelReachesAnExecutionWaitingForItsConnection)
{
    Scenarios().CancelOfAnExecutionWaitingForItsConnection(8);
}

TEST(ExportsThreadsTest, ACancelEndsThePreparesColumnProbe)
{
    Scenarios().CancelDuringThePreparesProbe();
}

TEST(ExportsThreadsTest, ACancelEndsALongFetchShortOfItsRowset)
{
    Scenarios().CancelDuringALongFetch();
}

TEST(ExportsThreadsTest, AStatementsExecutionKeepsItsConnectionsRecords)
{
    Scenarios().StatementExecutionKeepsTheConnectionsRecords(50);
}

TEST(ExportsThreadsTest, AnAsynchronousExecutionKeepsItsConnectionsRecords)
{
    Scenarios().AsynchronousExecutionKeepsTheConnectionsRecords(2000);
}

TEST(ExportsThreadsTest, AnUncollectedAsynchronousExecutionHoldsItsStatement)
{
    Scenarios().UncollectedExecutionHoldsTheStatement(3);
}

TEST(ExportsThreadsTest, ARefusedStatementFreePostsOnTheStatement)
{
    Scenarios().RefusedStatementFreePostsOnTheStatement();
}

TEST(ExportsThreadsTest, AStatementAndItsDescriptorFreedAtOnceAreBothFreed)
{
    const auto budget = ThreadTestBudget(2s) / 2;
    Scenarios().StatementAndItsDescriptorFreedAtOnce(0, Rounds(budget, 20));
    Scenarios().StatementAndItsDescriptorFreedAtOnce(24, Rounds(budget, 20));
}

TEST(ExportsThreadsTest, OfTwoFreesOfOneStatementOneGoesAheadAndTheOtherFindsNoHandle)
{
    Scenarios().OneStatementFreedTwiceAtOnce(Rounds(ThreadTestBudget(2s), 20));
}

TEST(ExportsThreadsTest, ALateCancelKeepsAFailedAsynchronousExecutionsRecord)
{
    Scenarios().LateCancelKeepsAFailedExecutionsOutcome(10);
}

TEST(ExportsThreadsTest, OnlyThePendingFunctionCollectsAnAsynchronousCall)
{
    Scenarios().OnlyThePendingFunctionCollectsItsCall();
}

TEST(ExportsThreadsTest, AsynchronousConnectionCallsKeepTheirRecords)
{
    Scenarios().AsynchronousConnectionCallsKeepTheirRecords();
}

TEST(ExportsThreadsTest, ACallsRecordsOutliveAClearBegunBesideIt)
{
    Scenarios().RecordsOutliveAClearBegunBesideTheirCall();
}

TEST(ExportsThreadsTest, AStatementAllocatedDuringADisconnectDoesNotOutliveIt)
{
    Scenarios().StatementAllocatedDuringADisconnect(Rounds(ThreadTestBudget(2s), 20));
}

TEST(ExportsThreadsTest, AnAllocationMadeWhileItsConnectionConnectsAgainIsRefused)
{
    Scenarios().AllocationHeldWhileItsConnectionConnectsAgain();
}

TEST(ExportsThreadsTest, HandlesComeAndGoWhileTheirConnectionConnectsAgain)
{
    Scenarios().HandlesComeAndGoWhileTheirConnectionConnectsAgain(Rounds(ThreadTestBudget(3s), 20));
}

TEST(ExportsThreadsTest, AStatementsFreeAndItsConnectionsFreeGoAheadOneAfterTheOther)
{
    Scenarios().StatementFreedWhileItsConnectionIsFreed(100);
}

TEST(ExportsThreadsTest, StatementsComeAndGoWhileTheirConnectionSetsTheirAttributes)
{
    Scenarios().StatementsComeAndGoWhileTheirConnectionSetsTheirAttributes(3000);
}

TEST(ExportsThreadsTest, AStatementPreparesWhileItsConnectionSetsItsTimeLimit)
{
    Scenarios().StatementPreparesWhileItsConnectionSetsItsTimeLimit(300);
}

TEST(ExportsThreadsTest, AStaleStatementValueFindsNoHandle)
{
    Scenarios().StaleValueFindsNoHandle();
}

TEST(ExportsThreadsTest, ACancelEndsARunningExecution)
{
    Scenarios().CancelEndsARunningExecution();
}

// A cancel that finds no call comes wholly before or after the calls that begin beside it: as
// an ODBC 2 application's, which closes the cursor, it never closes one that a read uses.
TEST(ExportsThreadsTest, CallsThatBeginDuringAnIdleCancelWaitForIt)
{
    for (const SQLINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3})
    {
        SCOPED_TRACE("version " + std::to_string(version));
        Scenarios().CallsBeginAfterAnIdleCancel(version);
    }
}

TEST(ExportsThreadsTest, CancelsAgainstReadsReachThemOrComeWhollyBeforeOrAfter)
{
    using Reading = HandleLifetimeScenarios::Reading;
    const auto budget = ThreadTestBudget(6s) / 6;
    for (const SQLINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3})
    {
        for (const Reading reading : {Reading::FETCH_AND_GET_DATA, Reading::DESCRIBE, Reading::ROW_DESCRIPTOR})
        {
            SCOPED_TRACE("version " + std::to_string(version) + ", reading "
                         + std::to_string(static_cast<int>(reading)));
            Scenarios().CancelsAgainstReads(version, reading, Rounds(budget, 20));
        }
    }
}

// A cancel reaches the calls counted when it comes, whatever they wait for, and only those.

TEST(ExportsThreadsTest, ACancelReachesACallWaitingBehindAFetch)
{
    for (const bool isAsynchronous : {false, true})
    {
        SCOPED_TRACE(isAsynchronous ? "asynchronous execution on" : "asynchronous execution off");
        Scenarios().CancelReachesACallWaitingBehindAFetch(isAsynchronous);
    }
}

TEST(ExportsThreadsTest, ACancelReachesACursorNamingWaitingForTheStatementList)
{
    Scenarios().CancelReachesACursorNamingWaitingForTheStatementList();
}

TEST(ExportsThreadsTest, ACancelReachesOnlyTheCallsCountedWhenItCame)
{
    Scenarios().CancelReachesOnlyTheCallsCountedWhenItCame();
}

TEST(ExportsThreadsTest, TwoThreadsExecuteAndReadDiagnosticsOnOneConnection)
{
    Scenarios().TwoThreadsExecuteAndReadDiagnosticsOnOneConnection(200, true);
}

TEST(ExportsThreadsTest, DiagnosticsAreReadWhileTheirHandleIsFreed)
{
    Scenarios().DiagnosticsReadWhileTheHandleIsFreed(Rounds(ThreadTestBudget(2s), 20));
}

TEST(ExportsThreadsTest, CancelsComeWhileAStatementExecutes)
{
    Scenarios().CancelsAgainstExecutions(300);
}

TEST(ExportsThreadsTest, TheProcessEndsWhileAThreadCalls)
{
    HandleLifetimeScenarios::RunsEndCleanly({PELTA_EXIT_PROGRAM, "exports", PELTA_LIBRARY, ConnectionString()}, 10);
}

// Last of its tests: before the driver mends it, a fetch reaches the freed descriptor, and the
// sanitizers end the program.
TEST(ExportsThreadsTest, AnExplicitRowDescriptorIsFreedWhileAnotherThreadFetchesThroughIt)
{
    Scenarios().ExplicitRowDescriptorFreedWhileFetching(40);
}

// The ANSI form converts a text attribute's value for every call the connection lets through:
// whether a statement's pending call refuses the call is asked once. Beside a thread that keeps
// starting and collecting asynchronous executions on the last of many statements (the connection
// looks through them all for a pending call, which leaves room for that call to end meanwhile),
// every set is refused with HY010 or reads back as the application's text.
TEST(ExportsThreadsTest, AnAnsiTextAttributeBesideAsynchronousCallsIsTheApplicationsText)
{
    const int OTHER_STATEMENTS = 3000;
    SQLHANDLE environment = SQL_NULL_HANDLE;
    SQLHANDLE connection = SQL_NULL_HANDLE;
    ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment), SQL_SUCCESS);
    DRIVER(SQLSetEnvAttr)(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0);
    ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_DBC, environment, &connection), SQL_SUCCESS);
    const std::string text = ConnectionString();
    ASSERT_EQ(DRIVER(SQLDriverConnect)(connection, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    std::vector<SQLHANDLE> statements(OTHER_STATEMENTS + 1);
    for (SQLHANDLE& statement : statements)
    {
        ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, connection, &statement), SQL_SUCCESS);
    }
    SQLHANDLE asynchronous = statements.back();
    ASSERT_EQ(DRIVER(SQLSetStmtAttr)(asynchronous, SQL_ATTR_ASYNC_ENABLE,
                                     reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    std::atomic<bool> isDone{false};
    std::thread executions([&] {
        while (!isDone)
        {
            while (DRIVER(SQLExecDirect)(asynchronous, (SQLCHAR*)"delete from sample_orders where 1 = 0", SQL_NTS)
                   == SQL_STILL_EXECUTING)
            {
            }
            // A while with no call pending, so that sets are taken also on a loaded machine.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    Orvik::Testing::Rounds rounds(ThreadTestBudget(1s), 1000);
    int taken = 0;
    while (rounds.Next())
    {
        // On the heap at its own length, so that a read past it is caught.
        const std::unique_ptr<char[]> catalog(new char[5]{'m', 'a', 'i', 'n', '\0'});
        const SQLRETURN result = DRIVER(SQLSetConnectAttr)(connection, SQL_ATTR_CURRENT_CATALOG, catalog.get(), SQL_NTS);
        if (result != SQL_SUCCESS)
        {
            ASSERT_EQ(Records(SQL_HANDLE_DBC, connection).at(0).substr(0, 6), "HY010:");
            continue;
        }
        ++taken;
        char value[16] = {};
        ASSERT_EQ(DRIVER(SQLGetConnectAttr)(connection, SQL_ATTR_CURRENT_CATALOG, value, sizeof value, nullptr),
                  SQL_SUCCESS);
        ASSERT_STREQ(value, "main") << "after " << rounds.Summary();
    }
    isDone = true;
    executions.join();
    std::printf("%s, %d sets taken\n", rounds.Summary().c_str(), taken);
    EXPECT_GT(taken, 0);
    DRIVER(SQLDisconnect)(connection);
    DRIVER(SQLFreeHandle)(SQL_HANDLE_DBC, connection);
    DRIVER(SQLFreeHandle)(SQL_HANDLE_ENV, environment);
}

TEST_F(ExportsTest, AnsiInformationTextIsCutWithItsFullLength)
{
    Connect();
    char value[4] = {'#', '#', '#', '#'};
    SQLSMALLINT length = 0;
    EXPECT_EQ(DRIVER(SQLGetInfo)(m_connection, SQL_SERVER_NAME, value, sizeof value, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(value, "exp");
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(CLUSTER_NAME.size()));
    const std::vector<std::string> records = Records(SQL_HANDLE_DBC, m_connection);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, 6), "01004:");

    // No buffer: the length alone, in characters.
    length = 0;
    EXPECT_EQ(DRIVER(SQLGetInfo)(m_connection, SQL_SERVER_NAME, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(CLUSTER_NAME.size()));

    // A buffer without room: nothing written, the length, and the cut reported.
    value[0] = '#';
    EXPECT_EQ(DRIVER(SQLGetInfo)(m_connection, SQL_SERVER_NAME, value, 0, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(value[0], '#');
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(CLUSTER_NAME.size()));

    // A buffer larger than a 16-bit wide length holds takes the whole text.
    std::vector<char> large(20000, '#');
    EXPECT_EQ(DRIVER(SQLGetInfo)(m_connection, SQL_SERVER_NAME, large.data(), static_cast<SQLSMALLINT>(large.size()),
                                 &length),
              SQL_SUCCESS);
    EXPECT_EQ(std::string(large.data()), CLUSTER_NAME);

    // A number passes through untouched.
    SQLUSMALLINT number = 0;
    EXPECT_EQ(DRIVER(SQLGetInfo)(m_connection, SQL_MAX_CONCURRENT_ACTIVITIES, &number, sizeof number, nullptr),
              SQL_SUCCESS);
}

TEST_F(ExportsTest, AnsiTextOutputsAreCutWithTheirFullLength)
{
    Connect();
    ASSERT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"select id, value from sample_string", SQL_NTS),
              SQL_SUCCESS);
    SQLHANDLE rowDescriptor = nullptr;
    ASSERT_EQ(DRIVER(SQLGetStmtAttr)(m_statement, SQL_ATTR_IMP_ROW_DESC, &rowDescriptor, 0, nullptr), SQL_SUCCESS);

    // Each reads a text into a buffer of four bytes: (result, length) and its handle's records.
    struct TextCase
    {
        const char* name;
        std::string full;
        std::function<SQLRETURN(char*, SQLINTEGER&)> read;
        SQLSMALLINT handleType;
        SQLHANDLE handle;
    };
    const TextCase cases[] = {
        {"SQLGetConnectAttr", "Pelta",
         [&](char* out_text, SQLINTEGER& out_length) {
             return DRIVER(SQLGetConnectAttr)(m_connection, SQL_ATTR_CURRENT_CATALOG, out_text, 4, &out_length);
         },
         SQL_HANDLE_DBC, m_connection},
        {"SQLGetDescField", "value",
         [&](char* out_text, SQLINTEGER& out_length) {
             return DRIVER(SQLGetDescField)(rowDescriptor, 2, SQL_DESC_NAME, out_text, 4, &out_length);
         },
         SQL_HANDLE_DESC, rowDescriptor},
        {"SQLGetDescRec", "value",
         [&](char* out_text, SQLINTEGER& out_length) {
             SQLSMALLINT length = 0;
             const SQLRETURN result = DRIVER(SQLGetDescRec)(rowDescriptor, 2, (SQLCHAR*)out_text, 4, &length, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr, nullptr);
             out_length = length;
             return result;
         },
         SQL_HANDLE_DESC, rowDescriptor},
        {"SQLNativeSql", "select 1",
         [&](char* out_text, SQLINTEGER& out_length) {
             return DRIVER(SQLNativeSql)(m_connection, (SQLCHAR*)"select 1", SQL_NTS, (SQLCHAR*)out_text, 4, &out_length);
         },
         SQL_HANDLE_DBC, m_connection},
    };
    for (const TextCase& text : cases)
    {
        SCOPED_TRACE(text.name);
        char value[8] = "#######";
        SQLINTEGER length = 0;
        EXPECT_EQ(text.read(value, length), SQL_SUCCESS_WITH_INFO);
        EXPECT_EQ(std::string(value), text.full.substr(0, 3));
        EXPECT_EQ(value[4], '#');
        EXPECT_EQ(length, static_cast<SQLINTEGER>(text.full.size()));
        const std::vector<std::string> records = Records(text.handleType, text.handle);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().substr(0, 6), "01004:");
    }

    // Without a buffer only the length, in characters.
    SQLINTEGER length = 0;
    EXPECT_EQ(DRIVER(SQLGetConnectAttr)(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, 5);
}

TEST_F(ExportsTest, AnsiDiagnosticsNeverChangeTheRecords)
{
    Connect();
    ASSERT_EQ(ExecuteFailing(), SQL_ERROR);
    const std::vector<std::string> before = Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].substr(0, 6), "42S02:");

    char text[256] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(DRIVER(SQLGetDiagField)(SQL_HANDLE_STMT, m_statement, 1, SQL_DIAG_MESSAGE_TEXT, text, -1, &length),
              SQL_ERROR);
    EXPECT_EQ(DRIVER(SQLGetDiagField)(SQL_HANDLE_STMT, m_statement, 1, SQL_DIAG_MESSAGE_TEXT, text, SQL_IS_POINTER,
                                      &length),
              SQL_ERROR);
    SQLINTEGER native = 0;
    EXPECT_EQ(DRIVER(SQLGetDiagField)(SQL_HANDLE_STMT, m_statement, 1, SQL_DIAG_NATIVE, &native, -1, nullptr),
              SQL_SUCCESS);

    // A short message buffer: cut and terminated, the full length, and nothing posted.
    SQLCHAR state[6] = {};
    EXPECT_EQ(DRIVER(SQLGetDiagRec)(SQL_HANDLE_STMT, m_statement, 1, state, &native, (SQLCHAR*)text, 10, &length),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(state), "42S02");
    EXPECT_EQ(std::strlen(text), 9u);
    EXPECT_EQ(static_cast<size_t>(length), before[0].size() - 6);
    EXPECT_EQ(DRIVER(SQLGetDiagField)(SQL_HANDLE_STMT, m_statement, 1, SQL_DIAG_MESSAGE_TEXT, text, 10, &length),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(std::strlen(text), 9u);
    EXPECT_EQ(Records(SQL_HANDLE_STMT, m_statement), before);

    // The wide form reads the same record, twice.
    SQLWCHAR wideState[6] = {};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(DRIVER(SQLGetDiagRecW)(SQL_HANDLE_STMT, m_statement, 1, wideState, &native, nullptr, 0, &length),
                  SQL_SUCCESS);
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(wideState)), u"42S02");
    }
}

/// SQL_DIAG_ROW_COUNT of the statement's header.
SQLLEN DiagnosticsRowCount(SQLHANDLE in_statement)
{
    SQLLEN count = -99;
    EXPECT_EQ(DRIVER(SQLGetDiagField)(SQL_HANDLE_STMT, in_statement, 0, SQL_DIAG_ROW_COUNT, &count, 0, nullptr),
              SQL_SUCCESS);
    return count;
}

// Each execution's row count reaches the diagnostics header as SQLRowCount gives it, whether it
// ran on the caller's thread or on a worker and was collected, and reading it changes nothing.
TEST_F(ExportsTest, AnExecutionsRowCountIsTheDiagnosticsRowCount)
{
    Connect();
    const struct
    {
        const char* m_sql;
        SQLRETURN m_result;
        SQLLEN m_rows;
    } steps[] = {
        {"insert into exports_row_counts values (1), (2), (3)", SQL_SUCCESS, 3},
        {"update exports_row_counts set id = id + 10", SQL_SUCCESS, 3},
        {"update exports_row_counts set id = 0 where id = 11", SQL_SUCCESS, 1},
        {"update exports_row_counts set id = 0 where id = 99", SQL_NO_DATA, 0},
        {"delete from exports_row_counts where id > 11", SQL_SUCCESS, 2},
        // A query's count is the rows of its reply.
        {"select id from exports_row_counts", SQL_SUCCESS, 1},
        {"delete from exports_row_counts", SQL_SUCCESS, 1},
        // A failed execution leaves no count of the one before.
        {"delete from exports_no_such_table", SQL_ERROR, 0},
    };
    ASSERT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"create table exports_row_counts (id integer)", SQL_NTS),
              SQL_SUCCESS);
    for (const SQLULEN async : {SQL_ASYNC_ENABLE_OFF, SQL_ASYNC_ENABLE_ON})
    {
        ASSERT_EQ(DRIVER(SQLSetStmtAttr)(m_statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(async), 0),
                  SQL_SUCCESS);
        for (const auto& step : steps)
        {
            SCOPED_TRACE(std::string(step.m_sql) + (async == SQL_ASYNC_ENABLE_ON ? ", asynchronous" : ""));
            SQLRETURN result = SQL_STILL_EXECUTING;
            while (result == SQL_STILL_EXECUTING)
            {
                result = DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)step.m_sql, SQL_NTS);
            }
            ASSERT_EQ(result, step.m_result) << ::testing::PrintToString(Records(SQL_HANDLE_STMT, m_statement));
            EXPECT_EQ(DiagnosticsRowCount(m_statement), step.m_rows);
            EXPECT_EQ(DiagnosticsRowCount(m_statement), step.m_rows);
            if (result != SQL_ERROR)
            {
                SQLLEN rows = -99;
                EXPECT_EQ(DRIVER(SQLRowCount)(m_statement, &rows), SQL_SUCCESS);
                EXPECT_EQ(rows, step.m_rows);
            }
            DRIVER(SQLFreeStmt)(m_statement, SQL_CLOSE);
        }
    }
    while (DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"drop table exports_row_counts", SQL_NTS)
           == SQL_STILL_EXECUTING)
    {
    }
}

/// The pool's workers in the process now: threads the driver names "pelta-worker".
int CountWorkers()
{
    int workers = 0;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream name(thread.path() / "comm");
        std::string text;
        workers += std::getline(name, text) && text == "pelta-worker" ? 1 : 0;
    }
    return workers;
}

// An application that makes its asynchronous calls one after another, polling each until it is
// collected, keeps to one worker: the worker is idle again before the outcome shows, however the
// threads happen to be scheduled.
TEST_F(ExportsTest, AsynchronousCallsMadeOneAfterAnotherKeepToOneWorker)
{
    Connect();
    ASSERT_EQ(DRIVER(SQLSetConnectAttr)(m_connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                        reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), 0),
              SQL_SUCCESS);
    const int before = CountWorkers();
    Orvik::Testing::Rounds calls(ThreadTestBudget(1s), 2000);
    while (calls.Next())
    {
        SQLRETURN result = SQL_STILL_EXECUTING;
        while (result == SQL_STILL_EXECUTING)
        {
            result = DRIVER(SQLEndTran)(SQL_HANDLE_DBC, m_connection, SQL_COMMIT);
        }
        ASSERT_EQ(result, SQL_SUCCESS) << ::testing::PrintToString(Records(SQL_HANDLE_DBC, m_connection));
    }
    // A worker that an earlier test left busy makes the first call start one more.
    EXPECT_LE(CountWorkers(), before + 1) << "after " << calls.Summary();
}

TEST_F(ExportsTest, AnsiAttributeAndCursorNameErrors)
{
    Connect();
    SQLINTEGER value = 0;
    EXPECT_EQ(DRIVER(SQLGetStmtAttr)(m_statement, 99999, &value, sizeof value, nullptr), SQL_ERROR);
    std::vector<std::string> records = Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, 6), "HY092:");
    EXPECT_NE(records[0].find("99999"), std::string::npos) << records[0];

    // A length that is no length: the conversion's own error, posted as it is.
    EXPECT_EQ(DRIVER(SQLSetCursorName)(m_statement, (SQLCHAR*)"name", -5), SQL_ERROR);
    records = Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, 6), "HY090:");

    // A good name comes back, cut to a small buffer with its full length.
    EXPECT_EQ(DRIVER(SQLSetCursorName)(m_statement, (SQLCHAR*)"c\xc3\xa9sar", SQL_NTS), SQL_SUCCESS);
    char name[5] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(DRIVER(SQLGetCursorName)(m_statement, (SQLCHAR*)name, sizeof name, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(name, "c\xc3\xa9s");
    EXPECT_EQ(length, 6);
    EXPECT_EQ(Records(SQL_HANDLE_STMT, m_statement).back().substr(0, 6), "01004:");
}

// Linked straight to the driver, an application's text lengths reach it with no Driver Manager to
// check them. Only the lengths ODBC gives a text are taken (0 or more, SQL_NTS): any other
// negative one is refused with HY090 by the wide and the ANSI form alike, with a text or without,
// before the text is read. Each text is a heap buffer of just its own size, without a terminator,
// which the sanitizers watch. Nothing reaches the server and nothing is kept: the lengths that
// wrapped to a short one ran "delete from lengths", cut, which emptied its table.
TEST_F(ExportsTest, TextLengthsOdbcDoesNotGiveAreRefusedAndNothingIsSentOrKept)
{
    Connect();
    for (const char* setup : {"drop table if exists lengths", "create table lengths (id integer)",
                              "insert into lengths values (1), (2), (3)"})
    {
        ASSERT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)setup, SQL_NTS), SQL_SUCCESS) << setup;
    }
    ASSERT_EQ(DRIVER(SQLFreeStmt)(m_statement, SQL_CLOSE), SQL_SUCCESS);
    ASSERT_EQ(DRIVER(SQLSetCursorName)(m_statement, (SQLCHAR*)"kept", SQL_NTS), SQL_SUCCESS);
    SQLHANDLE parameters = nullptr;
    ASSERT_EQ(DRIVER(SQLGetStmtAttr)(m_statement, SQL_ATTR_IMP_PARAM_DESC, &parameters, 0, nullptr), SQL_SUCCESS);
    ASSERT_EQ(DRIVER(SQLSetDescField)(parameters, 1, SQL_DESC_NAME, (SQLCHAR*)"kept", SQL_NTS), SQL_SUCCESS);
    SQLHANDLE idle = nullptr;
    ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_DBC, m_environment, &idle), SQL_SUCCESS);
    // A task copies only the texts of lengths ODBC gives; the call on the worker refuses the rest.
    SQLHANDLE asynchronous = nullptr;
    ASSERT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, m_connection, &asynchronous), SQL_SUCCESS);
    ASSERT_EQ(DRIVER(SQLSetStmtAttr)(asynchronous, SQL_ATTR_ASYNC_ENABLE,
                                     reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    const auto Collected = [](const std::function<SQLRETURN()>& in_call) {
        SQLRETURN result = SQL_STILL_EXECUTING;
        while (result == SQL_STILL_EXECUTING)
        {
            result = in_call();
        }
        return result;
    };

    const std::string statement = "delete from lengths where id = 2";
    const std::string connection = ConnectionString();
    std::vector<SQLCHAR> text(statement.begin(), statement.end());
    std::vector<SQLWCHAR> wideText(statement.begin(), statement.end());
    std::vector<SQLCHAR> connectText(connection.begin(), connection.end());
    std::vector<SQLWCHAR> wideConnectText(connection.begin(), connection.end());
    SQLWCHAR* const serverName = reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"nodsn"));
    SQLCHAR nativeText[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    SQLWCHAR wideNativeText[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    SQLINTEGER nativeLength = -9;
    struct Call
    {
        const char* name;
        bool isShort;
        SQLSMALLINT handleType;
        SQLHANDLE handle;
        std::function<SQLRETURN(SQLINTEGER)> call;
    };
    const auto Short = [](SQLINTEGER in_length) { return static_cast<SQLSMALLINT>(in_length); };
    const Call calls[] = {
        {"SQLExecDirectW", false, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) { return DRIVER(SQLExecDirectW)(m_statement, wideText.data(), in_length); }},
        {"SQLExecDirect", false, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) { return DRIVER(SQLExecDirect)(m_statement, text.data(), in_length); }},
        {"SQLPrepareW", false, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) { return DRIVER(SQLPrepareW)(m_statement, wideText.data(), in_length); }},
        {"SQLPrepare", false, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) { return DRIVER(SQLPrepare)(m_statement, text.data(), in_length); }},
        {"SQLExecDirectW, asynchronous", false, SQL_HANDLE_STMT, asynchronous,
         [&](SQLINTEGER in_length) {
             return Collected([&] { return DRIVER(SQLExecDirectW)(asynchronous, wideText.data(), in_length); });
         }},
        {"SQLExecDirect, asynchronous", false, SQL_HANDLE_STMT, asynchronous,
         [&](SQLINTEGER in_length) {
             return Collected([&] { return DRIVER(SQLExecDirect)(asynchronous, text.data(), in_length); });
         }},
        {"SQLNativeSqlW", false, SQL_HANDLE_DBC, m_connection,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLNativeSqlW)(m_connection, wideText.data(), in_length, wideNativeText, 8, &nativeLength);
         }},
        {"SQLNativeSql", false, SQL_HANDLE_DBC, m_connection,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLNativeSql)(m_connection, text.data(), in_length, nativeText, 8, &nativeLength);
         }},
        {"SQLSetConnectAttrW", false, SQL_HANDLE_DBC, m_connection,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetConnectAttrW)(m_connection, SQL_ATTR_CURRENT_CATALOG, wideText.data(), in_length);
         }},
        {"SQLSetConnectAttr", false, SQL_HANDLE_DBC, m_connection,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetConnectAttr)(m_connection, SQL_ATTR_CURRENT_CATALOG, text.data(), in_length);
         }},
        {"SQLSetConnectAttrW without a text", false, SQL_HANDLE_DBC, m_connection,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetConnectAttrW)(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, in_length);
         }},
        {"SQLSetConnectAttr without a text", false, SQL_HANDLE_DBC, m_connection,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetConnectAttr)(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, in_length);
         }},
        {"SQLSetDescFieldW", false, SQL_HANDLE_DESC, parameters,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetDescFieldW)(parameters, 1, SQL_DESC_NAME, wideText.data(), in_length);
         }},
        {"SQLSetDescField", false, SQL_HANDLE_DESC, parameters,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetDescField)(parameters, 1, SQL_DESC_NAME, text.data(), in_length);
         }},
        {"SQLSetCursorNameW", true, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLSetCursorNameW)(m_statement, wideText.data(), Short(in_length));
         }},
        {"SQLSetCursorName", true, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) { return DRIVER(SQLSetCursorName)(m_statement, text.data(), Short(in_length)); }},
        {"SQLTablesW", true, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLTablesW)(m_statement, nullptr, 0, nullptr, 0, wideText.data(), Short(in_length), nullptr,
                                       0);
         }},
        {"SQLTables", true, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLTables)(m_statement, nullptr, 0, nullptr, 0, text.data(), Short(in_length), nullptr, 0);
         }},
        {"SQLTablesW without a text", true, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLTablesW)(m_statement, nullptr, 0, nullptr, 0, nullptr, Short(in_length), nullptr, 0);
         }},
        {"SQLTables without a text", true, SQL_HANDLE_STMT, m_statement,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLTables)(m_statement, nullptr, 0, nullptr, 0, nullptr, Short(in_length), nullptr, 0);
         }},
        {"SQLConnectW", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLConnectW)(idle, wideText.data(), Short(in_length), nullptr, 0, nullptr, 0);
         }},
        {"SQLConnect", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLConnect)(idle, text.data(), Short(in_length), nullptr, 0, nullptr, 0);
         }},
        {"SQLConnectW without a user name", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLConnectW)(idle, serverName, SQL_NTS, nullptr, Short(in_length), nullptr, 0);
         }},
        {"SQLConnect without a user name", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLConnect)(idle, (SQLCHAR*)"nodsn", SQL_NTS, nullptr, Short(in_length), nullptr, 0);
         }},
        {"SQLDriverConnectW", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLDriverConnectW)(idle, nullptr, wideConnectText.data(), Short(in_length), nullptr, 0,
                                              nullptr, SQL_DRIVER_NOPROMPT);
         }},
        {"SQLDriverConnect", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLDriverConnect)(idle, nullptr, connectText.data(), Short(in_length), nullptr, 0, nullptr,
                                             SQL_DRIVER_NOPROMPT);
         }},
        {"SQLBrowseConnectW", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLBrowseConnectW)(idle, wideConnectText.data(), Short(in_length), nullptr, 0, nullptr);
         }},
        {"SQLBrowseConnect", true, SQL_HANDLE_DBC, idle,
         [&](SQLINTEGER in_length) {
             return DRIVER(SQLBrowseConnect)(idle, connectText.data(), Short(in_length), nullptr, 0, nullptr);
         }},
    };
    // INT_MIN + 19 wrapped to the 19 units of "delete from lengths"; -(2^30) - 1 to almost 2 GiB.
    constexpr SQLINTEGER LOWEST = std::numeric_limits<SQLINTEGER>::min();
    const std::vector<SQLINTEGER> lengths = {-1, -2, -4, LOWEST, LOWEST + 15, LOWEST + 19, LOWEST + 64, -(1 << 30) - 1};
    const std::vector<SQLINTEGER> shortLengths = {-1, -2, -4, -100, std::numeric_limits<SQLSMALLINT>::min()};
    for (const Call& call : calls)
    {
        for (SQLINTEGER length : call.isShort ? shortLengths : lengths)
        {
            SCOPED_TRACE(std::string(call.name) + " with " + std::to_string(length));
            ASSERT_EQ(Server().Control("POST", "/reset", "{}").status, 200);
            EXPECT_EQ(call.call(length), SQL_ERROR);
            EXPECT_EQ(FirstState(call.handleType, call.handle), "HY090");
            EXPECT_EQ(Server().Control("GET", "/log?body_limit=0").body.find("\"seq\""), std::string::npos)
                << "a request reached the server";
        }
    }

    EXPECT_EQ(std::string(nativeText, nativeText + 8), "########");
    EXPECT_EQ(std::u16string(wideNativeText, wideNativeText + 8), u"########");
    EXPECT_EQ(nativeLength, -9);
    SQLCHAR kept[16] = {};
    SQLSMALLINT keptLength = 0;
    EXPECT_EQ(DRIVER(SQLGetCursorName)(m_statement, kept, sizeof kept, &keptLength), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(kept), "kept");
    EXPECT_EQ(DRIVER(SQLGetConnectAttr)(m_connection, SQL_ATTR_CURRENT_CATALOG, kept, sizeof kept, nullptr),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(kept), "Pelta");
    EXPECT_EQ(DRIVER(SQLGetDescField)(parameters, 1, SQL_DESC_NAME, kept, sizeof kept, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(kept), "kept");
    SQLHANDLE unconnected = nullptr;
    EXPECT_EQ(DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, idle, &unconnected), SQL_ERROR);
    EXPECT_EQ(FirstState(SQL_HANDLE_DBC, idle), "08003");
    EXPECT_EQ(DRIVER(SQLFreeHandle)(SQL_HANDLE_DBC, idle), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLFreeHandle)(SQL_HANDLE_STMT, asynchronous), SQL_SUCCESS);
    ASSERT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"select count(*) from lengths", SQL_NTS), SQL_SUCCESS);
    SQLINTEGER rows = -1;
    ASSERT_EQ(DRIVER(SQLFetch)(m_statement), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLGetData)(m_statement, 1, SQL_C_SLONG, &rows, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(DRIVER(SQLFreeStmt)(m_statement, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(DRIVER(SQLExecDirect)(m_statement, (SQLCHAR*)"drop table lengths", SQL_NTS), SQL_SUCCESS);
}

// A process that has taken every descriptor its limit allows, with the driver-wide settings file
// there or not: the connect and the execution that fail keep their records, each with its own
// text and the system's reason, and once the descriptors are back the same handles connect and
// execute.
TEST(ExportsNoDescriptorLeftTest, FailuresKeepTheirRecordsAndTheHandlesWorkOnceDescriptorsAreBack)
{
    Orvik::Testing::TemporaryDirectory directory;
    Orvik::Testing::WriteTextFile(directory / "user.reg", "[SOFTWARE\\Pelta\\Driver]\n\"LogNamespace\"=\"Pelta\"\n");
    for (const char* settings : {"absent.reg", "user.reg"})
    {
        SCOPED_TRACE(settings);
        const std::string output = Pelta::Test::RunNoDescriptorLeft(
            PELTA_NO_DESCRIPTOR_PROGRAM, {"exports", PELTA_LIBRARY, ConnectionString()},
            {{"PELTA_REGISTRY_HKCU", directory / settings}, {"PELTA_REGISTRY_HKLM", directory / "absent.reg"}});
        EXPECT_EQ(Pelta::Test::StarvedThenFreedOutput(Pelta::Test::NoServerAnsweredRecord(Server().Address())), output);
    }
}

// Before any environment the driver's module has not started: a call with a handle the driver
// never made finds nothing and says so, without touching what does not exist yet. Each call is
// the first of a fresh process (the death test's child runs nothing but it), checked by the
// sanitizers, which end a run on undefined behaviour.
TEST(ExportsBeforeAnyEnvironmentTest, CallsWithUnknownHandlesFindNothing)
{
    const SQLHANDLE garbage = AsHandle(999999);
    SQLHANDLE made = AsHandle(77);
    char text[64] = {};
    SQLWCHAR wideText[64] = {};
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLINTEGER value = 0;
    struct Call
    {
        const char* name;
        std::function<SQLRETURN()> call;
    };
    const Call calls[] = {
        {"SQLExecDirect", [&] { return DRIVER(SQLExecDirect)(nullptr, (SQLCHAR*)"select 1", SQL_NTS); }},
        {"SQLExecDirectW", [&] { return DRIVER(SQLExecDirectW)(garbage, wideText, 0); }},
        {"SQLPrepare", [&] { return DRIVER(SQLPrepare)(garbage, (SQLCHAR*)"select 1", SQL_NTS); }},
        {"SQLExecute", [&] { return DRIVER(SQLExecute)(nullptr); }},
        {"SQLFetch", [&] { return DRIVER(SQLFetch)(garbage); }},
        {"SQLFreeStmt", [&] { return DRIVER(SQLFreeStmt)(garbage, SQL_CLOSE); }},
        {"SQLCancel", [&] { return DRIVER(SQLCancel)(garbage); }},
        {"SQLDisconnect", [&] { return DRIVER(SQLDisconnect)(nullptr); }},
        {"SQLEndTran", [&] { return DRIVER(SQLEndTran)(SQL_HANDLE_DBC, garbage, SQL_COMMIT); }},
        {"SQLDriverConnect",
         [&] {
             return DRIVER(SQLDriverConnect)(garbage, nullptr, (SQLCHAR*)"DSN=x", SQL_NTS, nullptr, 0, nullptr,
                                             SQL_DRIVER_NOPROMPT);
         }},
        {"SQLGetDiagRec",
         [&] { return DRIVER(SQLGetDiagRec)(SQL_HANDLE_STMT, garbage, 1, state, &native, (SQLCHAR*)text, 64, &length); }},
        {"SQLGetDiagRec with a negative length",
         [&] { return DRIVER(SQLGetDiagRec)(SQL_HANDLE_STMT, nullptr, 1, state, &native, (SQLCHAR*)text, -1, &length); }},
        {"SQLGetDiagRecW",
         [&] { return DRIVER(SQLGetDiagRecW)(SQL_HANDLE_DBC, nullptr, 1, nullptr, &native, wideText, 64, &length); }},
        {"SQLGetDiagField with a negative length",
         [&] { return DRIVER(SQLGetDiagField)(SQL_HANDLE_DBC, garbage, 1, SQL_DIAG_SQLSTATE, text, -1, &length); }},
        {"SQLGetDiagField",
         [&] { return DRIVER(SQLGetDiagField)(SQL_HANDLE_ENV, garbage, 1, SQL_DIAG_MESSAGE_TEXT, text, 64, &length); }},
        {"SQLGetDiagFieldW",
         [&] { return DRIVER(SQLGetDiagFieldW)(SQL_HANDLE_STMT, nullptr, 0, SQL_DIAG_NUMBER, &value, 0, nullptr); }},
        {"SQLFreeHandle ENV", [&] { return DRIVER(SQLFreeHandle)(SQL_HANDLE_ENV, garbage); }},
        {"SQLFreeHandle STMT", [&] { return DRIVER(SQLFreeHandle)(SQL_HANDLE_STMT, nullptr); }},
        {"SQLAllocHandle DBC", [&] { return DRIVER(SQLAllocHandle)(SQL_HANDLE_DBC, nullptr, &made); }},
        {"SQLAllocHandle STMT", [&] { return DRIVER(SQLAllocHandle)(SQL_HANDLE_STMT, garbage, &made); }},
        {"SQLGetInfo", [&] { return DRIVER(SQLGetInfo)(garbage, SQL_DBMS_NAME, text, 64, &length); }},
        {"SQLGetInfoW", [&] { return DRIVER(SQLGetInfoW)(nullptr, SQL_DBMS_NAME, wideText, 128, &length); }},
        {"SQLGetEnvAttr", [&] { return DRIVER(SQLGetEnvAttr)(garbage, SQL_ATTR_ODBC_VERSION, &value, 0, nullptr); }},
        {"SQLSetEnvAttr",
         [&] { return DRIVER(SQLSetEnvAttr)(garbage, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0); }},
        {"SQLGetConnectAttr",
         [&] { return DRIVER(SQLGetConnectAttr)(nullptr, SQL_ATTR_CURRENT_CATALOG, text, 64, &value); }},
        {"SQLGetStmtAttr", [&] { return DRIVER(SQLGetStmtAttr)(garbage, SQL_ATTR_ROW_NUMBER, &value, 0, nullptr); }},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Call& row : calls)
    {
        EXPECT_EXIT(
            {
                const SQLRETURN result = row.call();
                std::fprintf(stderr, "%s returned %d\n", row.name, static_cast<int>(result));
                std::_Exit(result == SQL_INVALID_HANDLE ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << row.name;
    }
}

TEST(ExportedSymbolsTest, EveryOdbcFunctionAndNothingInternal)
{
    const char* const names[] = {
        "SQLAllocHandle", "SQLBindCol", "SQLBindParameter", "SQLBrowseConnect", "SQLBrowseConnectW", "SQLCancel",
        "SQLCancelHandle", "SQLCloseCursor", "SQLColAttribute", "SQLColAttributeW", "SQLColumnPrivileges",
        "SQLColumnPrivilegesW", "SQLColumns", "SQLColumnsW", "SQLConnect", "SQLConnectW", "SQLCopyDesc",
        "SQLDescribeCol", "SQLDescribeColW", "SQLDescribeParam", "SQLDisconnect", "SQLDriverConnect",
        "SQLDriverConnectW", "SQLEndTran", "SQLExecDirect", "SQLExecDirectW", "SQLExecute", "SQLExtendedFetch",
        "SQLFetch", "SQLFetchScroll", "SQLForeignKeys", "SQLForeignKeysW", "SQLFreeHandle", "SQLFreeStmt",
        "SQLGetConnectAttr", "SQLGetConnectAttrW", "SQLGetCursorName", "SQLGetCursorNameW", "SQLGetData",
        "SQLGetDescField", "SQLGetDescFieldW", "SQLGetDescRec", "SQLGetDescRecW", "SQLGetDiagField",
        "SQLGetDiagFieldW", "SQLGetDiagRec", "SQLGetDiagRecW", "SQLGetEnvAttr", "SQLGetFunctions", "SQLGetInfo",
        "SQLGetInfoW", "SQLGetStmtAttr", "SQLGetStmtAttrW", "SQLGetTypeInfo", "SQLGetTypeInfoW", "SQLMoreResults",
        "SQLNativeSql", "SQLNativeSqlW", "SQLNumParams", "SQLNumResultCols", "SQLParamData", "SQLPrepare",
        "SQLPrepareW", "SQLPrimaryKeys", "SQLPrimaryKeysW", "SQLProcedureColumns", "SQLProcedureColumnsW",
        "SQLProcedures", "SQLProceduresW", "SQLPutData", "SQLRowCount", "SQLSetConnectAttr", "SQLSetConnectAttrW",
        "SQLSetCursorName", "SQLSetCursorNameW", "SQLSetDescField", "SQLSetDescFieldW", "SQLSetDescRec",
        "SQLSetEnvAttr", "SQLSetPos", "SQLSetStmtAttr", "SQLSetStmtAttrW", "SQLSpecialColumns", "SQLSpecialColumnsW",
        "SQLStatistics", "SQLStatisticsW", "SQLTablePrivileges", "SQLTablePrivilegesW", "SQLTables", "SQLTablesW",
        "ConfigDSN", "ConfigDSNW"};
    for (const char* name : names)
    {
        EXPECT_NE(Library().Find(name), nullptr) << name;
    }
    // ODBC functions the driver leaves to the Driver Manager, and the driver's own code
    // (Orvik::ODBC::Driver::GetDriver).
    for (const char* name :
         {"SQLAllocEnv", "SQLError", "SQLDataSources", "SQLBulkOperations", "_ZN5Orvik4ODBC6Driver9GetDriverEv"})
    {
        EXPECT_EQ(Library().Find(name), nullptr) << name;
    }
}

/// The driver's exports as the call sequences (Tests/Sequence) call them.
const Pelta::Test::OdbcFunctions& SequenceFunctions()
{
#define PELTA_SEQUENCE_FROM_LIBRARY(NAME) DRIVER(NAME),
    static const Pelta::Test::OdbcFunctions functions{PELTA_SEQUENCE_FUNCTIONS(PELTA_SEQUENCE_FROM_LIBRARY)};
#undef PELTA_SEQUENCE_FROM_LIBRARY
    return functions;
}

/// The test server's sample tables as the call sequences' data store.
Pelta::Test::SequenceStore SequenceStore()
{
    using Results = Pelta::Test::SequenceStore::Results;
    return Pelta::Test::SequenceStore{
        ConnectionString(),
        {
            {"select * from sample_orders", Results::ROWS, 0},
            {"select * from sample_string", Results::ROWS, 0},
            {"select * from sample_timestamp", Results::ROWS, 0},
            {"select region, order_id from sample_orders where order_id < 0", Results::ROWS, 0},
            {"select ?, ?, region from sample_orders where order_id = ?", Results::ROWS, 3},
            {"update sample_orders set amount = amount where order_id = ?", Results::COUNT, 1},
            {"select * from sample_double", Results::ROWS, 0},
            {"select * from no_such_table", Results::NONE, 0},
        },
        // sample_string's 5000 characters as wide ones.
        12 * 1024};
}

// Random call sequences (Tests/Sequence) through the exports against the test server and its
// sample tables: the checks of the sequences over the canned store, end to end, sixty sequences
// (PELTA_SEQUENCE_COUNT). A failure names the seed; PELTA_SEQUENCE_SEED=<seed> runs it alone,
// its calls printed.
TEST(ExportsSequenceTest, SeededSequencesAgainstTheServerStayWithinWhatOdbcAllows)
{
    const Pelta::Test::SequenceStore store = SequenceStore();
    Pelta::Test::SequenceRunner runner(SequenceFunctions(), store);
    const char* only = std::getenv("PELTA_SEQUENCE_SEED");
    const char* count = std::getenv("PELTA_SEQUENCE_COUNT");
    const uint64_t first = only != nullptr ? std::strtoull(only, nullptr, 10) : 1;
    const uint64_t end = first + (only != nullptr ? 1 : count != nullptr ? std::strtoull(count, nullptr, 10) : 60);
    runner.SetEcho(only != nullptr);
    for (uint64_t seed = first; seed < end; ++seed)
    {
        Pelta::Test::SequenceInput input(seed, 60);
        runner.SetLabel("of seed " + std::to_string(seed) + " (alone: PELTA_SEQUENCE_SEED=" + std::to_string(seed) + ")");
        const std::string failure = runner.Run(input);
        if (!failure.empty())
        {
            ADD_FAILURE() << failure;
            return;
        }
    }
}

// Threads sharing two connections' handles, as over the canned store, against the test server:
// the back end's own connects, disconnects and statements meet each other's calls. Three threads
// for 4 s (PELTA_SEQUENCE_THREAD_SECONDS), half of it in an ODBC 3.80 environment, half in an
// ODBC 2 one.
TEST(ExportsSequenceTest, ThreadsSharingHandlesAgainstTheServerNeitherCrashNorHang)
{
    const auto duration = Orvik::Testing::TimeBudget(Orvik::Testing::SEQUENCE_THREAD_SECONDS, std::chrono::seconds(4));
    const Pelta::Test::SequenceStore store = SequenceStore();
    for (const SQLINTEGER version : {SQL_OV_ODBC3_80, SQL_OV_ODBC2})
    {
        const Pelta::Test::SequenceRunner::ThreadsOutcome outcome =
            Pelta::Test::SequenceRunner::RunThreads(SequenceFunctions(), store, version, 3, 40, duration / 2);
        for (const std::string& failure : outcome.failures)
        {
            ADD_FAILURE() << failure;
        }
        EXPECT_GT(outcome.sequences, 3U);
    }
}

} // namespace
