// Eight application threads, each with a connection of its own, running statements at once; a
// statement and its connection freed or disconnected while another thread runs on them; two
// threads calling on one statement, each told its own warnings only; handles freed,
// disconnected, cancelled and read across threads, and a process ending while a thread calls.

#include "Common/TimeBudget.h"
#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/HandleLifetimeScenarios.h"
#include "Integration/Support/OdbcConnection.h"
#include "Integration/Support/OdbcError.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Pelta::Test::DiagRecord;
using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::HandleLifetimeScenarios;
using Pelta::Test::OdbcApi;
using Pelta::Test::OdbcConnection;
using Pelta::Test::OdbcStatement;
using Pelta::Test::ReadDiagnostics;
using Pelta::Test::TestServer;
using Pelta::Test::TextRow;

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 10;

/// One thread's work: its own table written and read back, and shared tables read, every
/// result checked. Returns what went wrong, or nothing.
std::string RunThread(int in_thread)
{
    try
    {
        OdbcConnection connection(EndToEndEnvironment::DriverConnectionString(EndToEndEnvironment::Server().Address()));
        OdbcStatement statement = connection.NewStatement();
        const std::string table = "e2e_thread_" + std::to_string(in_thread);
        statement.Execute("drop table if exists " + table);
        statement.Execute("create table " + table + " (n integer, label string)");
        int64_t sum = 0;
        for (int round = 0; round < ROUNDS; ++round)
        {
            const int value = in_thread * 1000 + round;
            sum += value;
            statement.Execute("insert into " + table + " values (" + std::to_string(value) + ", 'r"
                              + std::to_string(round) + "')");
            SQLLEN count = 0;
            statement.Check(SQLRowCount(statement.Handle(), &count), "SQLRowCount");
            if (count != 1)
            {
                return "insert counted " + std::to_string(count);
            }
            const std::vector<TextRow> totals = statement.Query("select count(*), sum(n) from " + table);
            const std::vector<TextRow> expected = {{std::to_string(round + 1), std::to_string(sum)}};
            if (totals != expected)
            {
                return "totals after round " + std::to_string(round) + " were " + totals.at(0).at(0).value_or("null")
                       + ", " + totals.at(0).at(1).value_or("null");
            }
            if (statement.Query("select value from sample_long where id = 1")
                != std::vector<TextRow>{{"9223372036854775807"}})
            {
                return "shared table read wrong";
            }
        }
        statement.Execute("drop table " + table);
        return std::string();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

TEST(ThreadsEndToEndTest, EightConnectionsRunStatementsAtOnce)
{
    std::vector<std::string> failures(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
    {
        threads.emplace_back([i, &failures] { failures[i] = RunThread(i); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int i = 0; i < THREADS; ++i)
    {
        EXPECT_EQ(failures[i], "") << "thread " << i;
    }
}

/// Holds the reply to the next statement that in_regex matches, and returns a function that
/// returns once the server has received that statement. The fault is the only one, so that it is
/// seen taken when the server lists it with no times left.
std::function<void()> HoldNextReply(const std::string& in_regex)
{
    TestServer& server = EndToEndEnvironment::Server();
    EXPECT_EQ(server.Control("POST", "/faults/clear", "{}").status, 200);
    EXPECT_EQ(server.Control("POST", "/faults", R"({"method":"POST","stmt_regex":")" + in_regex + R"(","delay":5})").status,
              200);
    return [&server] {
        while (server.Control("GET", "/faults").body.find("\"times_left\": 0") == std::string::npos)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
}

TEST(ThreadsEndToEndTest, AStatementIsNeitherFreedNorDisconnectedWhileAnotherThreadExecutesIt)
{
    // The server holds the reply, so that the execution is still waiting for it.
    const std::function<void()> waitForRequest = HoldNextReply("7171");
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString());
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &statement), SQL_SUCCESS);
    SQLRETURN executed = SQL_ERROR;
    std::thread executor([&] { executed = SQLExecDirect(statement, (SQLCHAR*)"select 7171", SQL_NTS); });
    waitForRequest();

    const SQLRETURN freed = SQLFreeHandle(SQL_HANDLE_STMT, statement);
    const SQLRETURN disconnected = SQLDisconnect(connection.Handle());
    const std::vector<DiagRecord> records = ReadDiagnostics(SQL_HANDLE_DBC, connection.Handle());
    executor.join();
    EXPECT_EQ(freed, SQL_ERROR);
    EXPECT_EQ(disconnected, SQL_ERROR);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].state, "HY010");

    // The execution ends as usual, and the statement is still there to fetch from and to free.
    ASSERT_EQ(executed, SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(statement), SQL_SUCCESS) << ReadDiagnostics(SQL_HANDLE_STMT, statement).at(0).message;
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
}

// Thread A asks for a column's name in a buffer of 2 bytes, which cuts the name "c0" with the
// warning 01004, while thread B fetches and reads the same statement's rows: A's warning is A's
// alone, and none of B's calls reports it.
TEST(ThreadsEndToEndTest, AnAnsiCallsTruncationNeverReachesAFetchOnAnotherThread)
{
    constexpr int ROWS = 5000;
    TestServer& server = EndToEndEnvironment::Server();
    const std::string canned =
        R"({"stmt":"select 7301","generate":{"rows":)" + std::to_string(ROWS) + R"(,"types":["integer"]}})";
    ASSERT_EQ(server.Control("POST", "/canned", canned).status, 200);
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString());
    OdbcStatement statement = connection.NewStatement();
    statement.Execute("select 7301");
    std::atomic<bool> isDone{false};
    std::map<SQLRETURN, int> described;
    std::thread describer([&] {
        do
        {
            SQLCHAR name[2] = {};
            SQLSMALLINT length = 0;
            SQLSMALLINT type = 0;
            ++described[SQLDescribeCol(statement.Handle(), 1, name, sizeof(name), &length, &type, nullptr, nullptr,
                                       nullptr)];
        } while (!isDone);
    });
    std::map<SQLRETURN, int> fetched;
    for (int row = 0; row < ROWS; ++row)
    {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        ++fetched[SQLFetch(statement.Handle())];
        ++fetched[SQLGetData(statement.Handle(), 1, SQL_C_SLONG, &value, 0, &indicator)];
    }
    isDone = true;
    describer.join();
    EXPECT_EQ(fetched, (std::map<SQLRETURN, int>{{SQL_SUCCESS, 2 * ROWS}}));
    EXPECT_EQ(described.size(), 1u);
    EXPECT_EQ(described.begin()->first, SQL_SUCCESS_WITH_INFO);
    ASSERT_EQ(server.Control("POST", "/canned/clear", "{}").status, 200);
}

// Handles freed, disconnected, cancelled and read across threads (see HandleLifetimeScenarios),
// through the Driver Manager, which the shipped entry lets calls pass on any thread at once.

HandleLifetimeScenarios Scenarios()
{
#define PELTA_FROM_MANAGER(NAME) &::NAME,
    static const OdbcApi api{PELTA_ODBC_API_FUNCTIONS(PELTA_FROM_MANAGER)};
#undef PELTA_FROM_MANAGER
    return HandleLifetimeScenarios(api, EndToEndEnvironment::Server(), EndToEndEnvironment::DataSourceConnectionString());
}

TEST(ThreadsEndToEndTest, ARefusedDisconnectChangesNothing)
{
    Scenarios().RefusedDisconnectChangesNothing(300, true);
}

// The statement's free only: the Driver Manager refuses to free a connection that is connected,
// and a disconnect that hides a descriptor is ARefusedDisconnectChangesNothing's. A free through
// the Driver Manager takes longer than one called directly, and comes less often: more rounds.
TEST(ThreadsEndToEndTest, ARefusedFreeHidesNoHandle)
{
    using Free = HandleLifetimeScenarios::Free;
    Scenarios().RefusedFreeHidesNothing({Free::STATEMENT}, 10);
}

TEST(ThreadsEndToEndTest, ACancelReachesAnExecutionWaitingForItsConnection)
{
    Scenarios().CancelOfAnExecutionWaitingForItsConnection(8);
}

TEST(ThreadsEndToEndTest, ACancelEndsThePreparesColumnProbe)
{
    Scenarios().CancelDuringThePreparesProbe();
}

TEST(ThreadsEndToEndTest, ACancelEndsALongFetchShortOfItsRowset)
{
    Scenarios().CancelDuringALongFetch();
}

TEST(ThreadsEndToEndTest, AStatementsExecutionKeepsItsConnectionsRecords)
{
    Scenarios().StatementExecutionKeepsTheConnectionsRecords(50);
}

TEST(ThreadsEndToEndTest, AnAsynchronousExecutionKeepsItsConnectionsRecords)
{
    Scenarios().AsynchronousExecutionKeepsTheConnectionsRecords(2000);
}

TEST(ThreadsEndToEndTest, StatementsComeAndGoWhileTheirConnectionSetsTheirAttributes)
{
    Scenarios().StatementsComeAndGoWhileTheirConnectionSetsTheirAttributes(3000);
}

TEST(ThreadsEndToEndTest, AStatementPreparesWhileItsConnectionSetsItsTimeLimit)
{
    Scenarios().StatementPreparesWhileItsConnectionSetsItsTimeLimit(300);
}

TEST(ThreadsEndToEndTest, ACancelEndsARunningExecution)
{
    Scenarios().CancelEndsARunningExecution();
}

// Each thread on a statement of its own: unixODBC does not survive two threads on one handle
// at any Threading level (see HandleLifetimeScenarios.h).
TEST(ThreadsEndToEndTest, TwoThreadsExecuteAndReadDiagnosticsOnOneConnection)
{
    Scenarios().TwoThreadsExecuteAndReadDiagnosticsOnOneConnection(200, false);
}

/// The SQLCancel of the driver that the Driver Manager loaded, on a handle of the driver's own.
SQLRETURN CancelInTheDriver(SQLHSTMT in_driverStatement)
{
    static void* const library = dlopen(PELTA_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    static const auto cancel =
        library == nullptr ? nullptr : reinterpret_cast<decltype(&::SQLCancel)>(dlsym(library, "SQLCancel"));
    return cancel == nullptr ? SQL_INVALID_HANDLE : cancel(in_driverStatement);
}

// Reads through the Driver Manager, as an ODBC 2 and an ODBC 3 application, while the driver's
// own SQLCancel comes beside them: the Driver Manager's would meet the start of the reads inside
// the Driver Manager (see HandleLifetimeScenarios.h).

TEST(ThreadsEndToEndTest, CallsThatBeginDuringAnIdleCancelWaitForIt)
{
    for (const SQLINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3})
    {
        SCOPED_TRACE("version " + std::to_string(version));
        Scenarios().CallsBeginAfterAnIdleCancel(version, CancelInTheDriver);
    }
}

TEST(ThreadsEndToEndTest, CancelsAgainstReadsReachThemOrComeWhollyBeforeOrAfter)
{
    using Reading = HandleLifetimeScenarios::Reading;
    // As through the exports (ExportTests): a budget shared among the parts, which
    // PELTA_THREAD_TEST_SECONDS lengthens, and a few rounds at least.
    const auto budget = Orvik::Testing::ThreadTestBudget(std::chrono::seconds(6)) / 6;
    for (const SQLINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3})
    {
        for (const Reading reading : {Reading::FETCH_AND_GET_DATA, Reading::DESCRIBE, Reading::ROW_DESCRIPTOR})
        {
            SCOPED_TRACE("version " + std::to_string(version) + ", reading "
                         + std::to_string(static_cast<int>(reading)));
            Scenarios().CancelsAgainstReads(version, reading, Orvik::Testing::Rounds(budget, 20), CancelInTheDriver);
        }
    }
}

TEST(ThreadsEndToEndTest, ACancelReachesACursorNamingWaitingForTheStatementList)
{
    Scenarios().CancelReachesACursorNamingWaitingForTheStatementList(CancelInTheDriver);
}

TEST(ThreadsEndToEndTest, TheProcessEndsWhileAThreadCalls)
{
    HandleLifetimeScenarios::RunsEndCleanly(
        {PELTA_EXIT_PROGRAM, "manager", EndToEndEnvironment::DataSourceConnectionString()}, 10);
}

// Last of its tests: before the driver mends it, a fetch reaches the freed descriptor, and the
// sanitizers end the program.
TEST(ThreadsEndToEndTest, AnExplicitRowDescriptorIsFreedWhileAnotherThreadFetchesThroughIt)
{
    Scenarios().ExplicitRowDescriptorFreedWhileFetching(40);
}

} // namespace
