#include "Integration/Support/HandleLifetimeScenarios.h"

#include "Common/CallerPause.h"

#include "Integration/Support/ProgramRun.h"
#include "Integration/Support/StepHost.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace Pelta {
namespace Test {

namespace {

using Clock = std::chrono::steady_clock;

/// The bound of each wait for something that comes at once or once a held reply is answered.
constexpr std::chrono::seconds BOUND{10};

/// The threads that read a descriptor while frees are tried.
constexpr int READERS = 3;

/// A statement text as the functions take it. An asynchronous call reads its text until it ends:
/// the text must outlive it, as a literal does.
SQLCHAR* Text(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

SQLCHAR* Text(const std::string& in_text)
{
    return Text(in_text.c_str());
}

std::string Outcome(const OdbcApi& in_api, SQLRETURN in_result, SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    return std::to_string(in_result) + " " + in_api.FirstState(in_type, in_handle);
}

/// The states of a handle's records in reading order, separated by spaces.
std::string States(const OdbcApi& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::string states;
    for (const std::string& record : in_api.Records(in_type, in_handle))
    {
        states += (states.empty() ? "" : " ") + record.substr(0, 5);
    }
    return states;
}

/// in_states with a refusal's HY010 after them.
std::string AndRefusal(const std::string& in_states)
{
    return in_states.empty() ? std::string("HY010") : in_states + " HY010";
}

/// A cancel of in_statement: the api's SQLCancel, or in_driverCancel (the driver's own, beside the
/// Driver Manager) on the driver's handle of the statement, which in_connection tells.
std::function<SQLRETURN()> CancelOf(const OdbcApi& in_api,
                                    SQLHDBC in_connection,
                                    SQLHSTMT in_statement,
                                    SQLRETURN (*in_driverCancel)(SQLHSTMT))
{
    if (in_driverCancel == nullptr)
    {
        return [&in_api, in_statement] { return in_api.SQLCancel(in_statement); };
    }
    SQLHSTMT driverStatement = in_statement;
    EXPECT_EQ(in_api.SQLGetInfo(in_connection, SQL_DRIVER_HSTMT, &driverStatement, sizeof driverStatement, nullptr),
              SQL_SUCCESS);
    return [in_driverCancel, driverStatement] { return in_driverCancel(driverStatement); };
}

/// An environment (ODBC 3.80 unless told another version) and a connection, connected with the
/// connection string; what the scenario has not freed is disconnected and freed with the object.
class Session
{
public:
    Session(const OdbcApi& in_api, const std::string& in_connectionString, SQLINTEGER in_version = SQL_OV_ODBC3_80)
        : m_api(in_api)
    {
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment), SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION,
                                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(in_version)), 0),
                  SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection), SQL_SUCCESS);
        const SQLRETURN connected = m_api.SQLDriverConnect(m_connection, nullptr, Text(in_connectionString), SQL_NTS,
                                                           nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        m_isConnected = connected == SQL_SUCCESS || connected == SQL_SUCCESS_WITH_INFO;
        EXPECT_TRUE(m_isConnected) << ::testing::PrintToString(m_api.Records(SQL_HANDLE_DBC, m_connection));
    }

    ~Session()
    {
        if (m_connection != SQL_NULL_HANDLE)
        {
            if (m_isConnected)
            {
                m_api.SQLDisconnect(m_connection);
            }
            m_api.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        }
        m_api.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool IsConnected() const { return m_isConnected; }
    SQLHENV Environment() const { return m_environment; }
    SQLHDBC Connection() const { return m_connection; }

    /// A new statement of the connection.
    SQLHSTMT NewStatement()
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement), SQL_SUCCESS);
        return statement;
    }

    /// A new statement of the connection that executes asynchronously.
    SQLHSTMT NewAsynchronousStatement()
    {
        const SQLHSTMT statement = NewStatement();
        EXPECT_EQ(m_api.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE,
                                       reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
                  SQL_SUCCESS);
        return statement;
    }

    /// SQLExecDirect of in_text, which must succeed.
    void Execute(SQLHSTMT in_statement, const std::string& in_text)
    {
        EXPECT_EQ(m_api.SQLExecDirect(in_statement, Text(in_text), SQL_NTS), SQL_SUCCESS)
            << in_text << ": " << ::testing::PrintToString(m_api.Records(SQL_HANDLE_STMT, in_statement));
    }

    /// The scenario's disconnect went ahead.
    void Disconnected() { m_isConnected = false; }

    /// The scenario's free of the connection went ahead.
    void ConnectionFreed()
    {
        m_isConnected = false;
        m_connection = SQL_NULL_HANDLE;
    }

private:
    const OdbcApi& m_api;
    SQLHENV m_environment = SQL_NULL_HANDLE;
    SQLHDBC m_connection = SQL_NULL_HANDLE;
    bool m_isConnected = false;
};

/// The frees that the main thread tries while other threads call on what they would free. A call
/// that finds no handle is right only once a free has gone ahead, which may happen during the
/// call: the caller asks once the free being tried has returned.
class FreeAttempts
{
public:
    /// Calls in_free once; SQL_SUCCESS means the free went ahead.
    SQLRETURN Try(const std::function<SQLRETURN()>& in_free)
    {
        m_isTrying = true;
        const SQLRETURN result = in_free();
        if (result == SQL_SUCCESS)
        {
            m_hasGoneAhead = true;
        }
        m_isTrying = false;
        return result;
    }

    /// Whether a free went ahead, without waiting.
    bool IsFreed() const { return m_hasGoneAhead; }

    /// Whether a free went ahead, once the free being tried, if any, has returned.
    bool HasGoneAhead() const
    {
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (m_isTrying && !m_hasGoneAhead && Clock::now() < deadline)
        {
            std::this_thread::yield();
        }
        return m_hasGoneAhead;
    }

private:
    std::atomic<bool> m_isTrying{false};
    std::atomic<bool> m_hasGoneAhead{false};
};

/// Reads a descriptor's SQL_DESC_COUNT on a thread of its own until stopped or until it finds no
/// handle after a free went ahead. A call that finds no handle before is the descriptor hidden
/// by a free that did not go ahead.
class DescriptorReader
{
public:
    DescriptorReader(const OdbcApi& in_api, SQLHDESC in_descriptor, const FreeAttempts& in_frees)
        : m_thread([this, &in_api, in_descriptor, &in_frees] {
              while (!m_isStopped)
              {
                  SQLSMALLINT count = -1;
                  const SQLRETURN result = in_api.SQLGetDescField(in_descriptor, 0, SQL_DESC_COUNT, &count, 0, nullptr);
                  if (result == SQL_INVALID_HANDLE && in_frees.HasGoneAhead())
                  {
                      return;
                  }
                  ++m_results[result];
              }
          })
    {
    }

    ~DescriptorReader() { Stop(); }

    DescriptorReader(const DescriptorReader&) = delete;
    DescriptorReader& operator=(const DescriptorReader&) = delete;

    /// The return codes of the reads, each counted; read once stopped.
    const std::map<SQLRETURN, int>& Stop()
    {
        m_isStopped = true;
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        return m_results;
    }

private:
    std::atomic<bool> m_isStopped{false};
    std::map<SQLRETURN, int> m_results;
    std::thread m_thread;
};

/// The reads other than successes: those that found the descriptor hidden, and failures.
std::map<SQLRETURN, int> Unexpected(std::map<SQLRETURN, int> in_results)
{
    in_results.erase(SQL_SUCCESS);
    return in_results;
}

/// The kernel's identifier of the calling thread.
pid_t ThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

/// Whether the thread in_thread of this process waits in the kernel for a lock or a condition
/// (a futex), as a call does that waits for another call's connection.
bool IsWaitingOnAFutex(pid_t in_thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(in_thread) + "/syscall");
    long number = -1;
    return static_cast<bool>(file >> number) && number == SYS_futex;
}

/// The driver's step between two blocks of a rowset's rows, where a fetch looks for a cancel.
constexpr char NEXT_BLOCK_STEP[] = "FetchRows_NextBlock";

/// A call made on a thread of its own, whose return code is read once it has ended.
class CallOnThread
{
public:
    explicit CallOnThread(std::function<SQLRETURN()> in_call)
        : m_thread([this, in_call] {
              m_threadId = ThreadId();
              m_result = in_call();
              m_isDone = true;
          })
    {
    }

    ~CallOnThread() { Join(); }

    CallOnThread(const CallOnThread&) = delete;
    CallOnThread& operator=(const CallOnThread&) = delete;

    /// Whether the call waits for a lock: seen waiting on a futex twice in a row, so that a short
    /// wait on the way is not taken for it, within a bound. False once the call has ended.
    bool IsWaiting() const
    {
        const Clock::time_point deadline = Clock::now() + BOUND;
        int waitsSeen = 0;
        while (waitsSeen < 2 && !m_isDone && Clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            waitsSeen = m_threadId != 0 && IsWaitingOnAFutex(m_threadId) ? waitsSeen + 1 : 0;
        }
        return waitsSeen == 2 && !m_isDone;
    }

    bool IsDone() const { return m_isDone; }

    /// The call's return code, once it has ended.
    SQLRETURN Join()
    {
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        return m_result;
    }

private:
    std::atomic<pid_t> m_threadId{0};
    std::atomic<bool> m_isDone{false};
    SQLRETURN m_result = SQL_ERROR;
    // Last: the thread starts once the rest is made.
    std::thread m_thread;
};

/// A call made on a thread of its own that reports its steps to a host of its own: it is held at
/// the first step named in_step until released, and goes on at once at every other.
class HeldCall
{
public:
    HeldCall(std::function<SQLRETURN()> in_call, std::string in_step)
        : m_step(std::move(in_step)),
          m_thread([this, in_call] {
              m_host.Attach();
              m_result = in_call();
              m_host.Detach();
              m_isDone = true;
          })
    {
    }

    ~HeldCall() { Release(); }

    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    /// Whether the call reached its step, within a bound; false when it ended first.
    bool IsHeld()
    {
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (!m_isHeld && !m_isDone && Clock::now() < deadline)
        {
            const std::string step = m_host.Next(std::chrono::milliseconds(10));
            m_isHeld = step == m_step;
            if (!step.empty() && !m_isHeld)
            {
                m_host.Go();
            }
        }
        return m_isHeld;
    }

    bool IsDone() const { return m_isDone; }

    /// Lets the call go on to its end; its return code.
    SQLRETURN Release()
    {
        if (!m_thread.joinable())
        {
            return m_result;
        }
        if (m_isHeld)
        {
            m_host.Go();
        }
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (!m_isDone && Clock::now() < deadline)
        {
            if (!m_host.Next(std::chrono::milliseconds(10)).empty())
            {
                m_host.Go();
            }
        }
        // A call still reporting goes on without the host.
        m_host.Close();
        m_thread.join();
        return m_result;
    }

private:
    const std::string m_step;
    StepHost m_host;
    bool m_isHeld = false;
    std::atomic<bool> m_isDone{false};
    SQLRETURN m_result = SQL_ERROR;
    // Last: the thread starts once the rest is made.
    std::thread m_thread;
};

/// Makes the server answer in_text (a literal) with in_rows rows of one integer column, 0 upwards.
void CanIntegers(TestServer& io_server, const char* in_text, SQLULEN in_rows)
{
    ASSERT_EQ(io_server
                  .Control("POST", "/canned",
                           std::string(R"({"stmt":")") + in_text + R"(","generate":{"rows":)" + std::to_string(in_rows)
                               + R"(,"types":["integer"]}})")
                  .status,
              200);
}

/// Binds column 1 of in_statement, as integers, to a rowset of io_values' size.
void BindRowset(const OdbcApi& in_api,
                SQLHSTMT in_statement,
                std::vector<SQLINTEGER>& io_values,
                std::vector<SQLLEN>& io_indicators)
{
    EXPECT_EQ(in_api.SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(io_values.size())), 0),
              SQL_SUCCESS);
    EXPECT_EQ(in_api.SQLBindCol(in_statement, 1, SQL_C_SLONG, io_values.data(), 0, io_indicators.data()), SQL_SUCCESS);
}

/// in_call, made again while it answers SQL_STILL_EXECUTING (an asynchronous call polled until
/// it has ended), within a bound; its last return code.
SQLRETURN Polled(const std::function<SQLRETURN()>& in_call)
{
    const Clock::time_point deadline = Clock::now() + BOUND;
    SQLRETURN result = SQL_STILL_EXECUTING;
    while (result == SQL_STILL_EXECUTING && Clock::now() < deadline)
    {
        result = in_call();
    }
    return result;
}

/// How a rowset of the generated integers (row n holds n, from 0) looks after its first
/// in_converted rows were fetched: "" when those rows have status SQL_ROW_SUCCESS, their value and
/// the indicator 4, and every later row SQL_ROW_NOROW and an untouched value and indicator (-1);
/// else the first row that does not.
template <typename Value, typename Indicator>
std::string RowsetShape(const std::vector<SQLUSMALLINT>& in_statuses,
                        SQLULEN in_converted,
                        Value&& in_value,
                        Indicator&& in_indicator)
{
    for (size_t row = 0; row < in_statuses.size(); ++row)
    {
        const bool isConverted = row < in_converted;
        const SQLINTEGER value = isConverted ? static_cast<SQLINTEGER>(row) : -1;
        if (in_statuses[row] != (isConverted ? SQL_ROW_SUCCESS : SQL_ROW_NOROW) || in_value(row) != value
            || in_indicator(row) != (isConverted ? 4 : -1))
        {
            return "row " + std::to_string(row + 1) + ": status " + std::to_string(in_statuses[row]) + ", value "
                   + std::to_string(in_value(row)) + ", indicator " + std::to_string(in_indicator(row));
        }
    }
    return "";
}

/// One read of a handle's diagnostics while another thread may free the handle: the first
/// record with SQLGetDiagRec, the number of records or the first record's SQLSTATE with
/// SQLGetDiagField, as in_read picks. Returns "record" when it finds records, the first with the
/// state in_state or HY010 (of a free refused meanwhile), "no record", "no handle", or else
/// what the function returned.
std::string ReadDiagnosticsOnce(const OdbcApi& in_api,
                                SQLSMALLINT in_type,
                                SQLHANDLE in_handle,
                                int in_read,
                                const std::string& in_state)
{
    SQLCHAR state[6] = {};
    SQLINTEGER count = -1;
    SQLRETURN result = SQL_ERROR;
    std::string read;
    switch (in_read % 3)
    {
    case 0:
    {
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        result = in_api.SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof message, &length);
        read = "SQLGetDiagRec";
        break;
    }
    case 1:
        result = in_api.SQLGetDiagField(in_type, in_handle, 0, SQL_DIAG_NUMBER, &count, 0, nullptr);
        read = "SQLGetDiagField(SQL_DIAG_NUMBER) " + std::to_string(count);
        break;
    default:
    {
        SQLSMALLINT length = 0;
        result = in_api.SQLGetDiagField(in_type, in_handle, 1, SQL_DIAG_SQLSTATE, state, sizeof state, &length);
        read = "SQLGetDiagField(SQL_DIAG_SQLSTATE)";
        break;
    }
    }
    const std::string found = reinterpret_cast<char*>(state);
    const bool isCount = in_read % 3 == 1;
    if (result == SQL_INVALID_HANDLE)
    {
        return "no handle";
    }
    if (result == SQL_NO_DATA || (result == SQL_SUCCESS && isCount && count == 0))
    {
        return "no record";
    }
    if (result == SQL_SUCCESS && (isCount ? count > 0 : found == in_state || found == "HY010"))
    {
        return "record";
    }
    return read + " returned " + std::to_string(result) + " " + found;
}

/// Two threads that run two functions at once, round after round. Made once, both wait for each
/// round awake, polling, so that they are running when it starts rather than being made (or woken)
/// one after the other, and the first to see it waits for the second: on a loaded machine of two
/// cores, two threads made for each round rarely ran at once, and a race that shows within a few
/// rounds on an idle machine took thousands.
class AtOnce
{
public:
    AtOnce()
    {
        for (int thread = 0; thread < 2; ++thread)
        {
            m_threads[thread] = std::thread([this, thread] { Serve(thread); });
        }
    }

    ~AtOnce()
    {
        m_isStopped = true;
        for (std::thread& thread : m_threads)
        {
            thread.join();
        }
    }

    AtOnce(const AtOnce&) = delete;
    AtOnce& operator=(const AtOnce&) = delete;

    /// Runs in_first on one thread and in_second on the other; returns once both have.
    void Run(const std::function<void()>& in_first, const std::function<void()>& in_second)
    {
        m_work[0] = &in_first;
        m_work[1] = &in_second;
        m_ready = 0;
        m_done = 0;
        ++m_round;
        while (m_done < 2)
        {
            std::this_thread::yield();
        }
    }

private:
    void Serve(int in_thread)
    {
        int served = 0;
        for (;;)
        {
            const int round = m_round;
            if (m_isStopped)
            {
                return;
            }
            if (round == served)
            {
                std::this_thread::yield();
                continue;
            }
            served = round;
            ++m_ready;
            while (m_ready < 2)
            {
                std::this_thread::yield();
            }
            (*m_work[in_thread])();
            ++m_done;
        }
    }

    // The work is set before the round is counted, and read after it is seen.
    const std::function<void()>* m_work[2] = {};
    std::atomic<int> m_round{0};
    std::atomic<int> m_ready{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_isStopped{false};
    // Last: the threads start once the rest is made.
    std::thread m_threads[2];
};

/// Tells in the test's output how far a scenario bounded by its rounds looked, and in_what.
void Report(const Orvik::Testing::Rounds& in_rounds, const std::string& in_what = std::string())
{
    std::printf("[ rounds   ] %s (%s=<seconds> runs longer)%s%s\n", in_rounds.Summary().c_str(),
                Orvik::Testing::THREAD_TEST_SECONDS, in_what.empty() ? "" : "; ", in_what.c_str());
    std::fflush(stdout);
}

} // namespace

HandleLifetimeScenarios::HandleLifetimeScenarios(const OdbcApi& in_api,
                                                 TestServer& io_server,
                                                 std::string in_connectionString)
    : m_api(in_api), m_server(io_server), m_connectionString(std::move(in_connectionString))
{
}

void HandleLifetimeScenarios::RefusedDisconnectChangesNothing(int in_attempts, bool in_isThroughDriverManager)
{
    // Rows enough for a fetch after each refusal.
    ASSERT_EQ(m_server.Control("POST", "/canned",
                               R"({"stmt":"select 4801","generate":{"rows":)" + std::to_string(in_attempts + 10)
                                   + R"(,"types":["integer"]}})")
                  .status,
              200);
    int attempts = 0;
    int refusals = 0;
    std::map<std::string, int> refusalOutcomes;
    std::map<std::string, int> fetchesAfterRefusals;
    std::map<SQLRETURN, int> rowCounts;
    std::map<SQLRETURN, int> reads;
    while (attempts < in_attempts)
    {
        Session session(m_api, m_connectionString);
        ASSERT_TRUE(session.IsConnected());
        const SQLHSTMT cursor = session.NewStatement();
        const SQLHSTMT counted = session.NewStatement();
        session.Execute(cursor, "select 4801");
        ASSERT_EQ(m_api.SQLFetch(cursor), SQL_SUCCESS);
        session.Execute(counted, "select 4802");
        SQLHDESC parameters = SQL_NULL_HDESC;
        ASSERT_EQ(m_api.SQLGetStmtAttr(cursor, SQL_ATTR_APP_PARAM_DESC, &parameters, 0, nullptr), SQL_SUCCESS);

        FreeAttempts disconnects;
        std::atomic<bool> isDone{false};
        std::atomic<bool> isCalling{true};
        std::map<SQLRETURN, int> counts;
        std::optional<std::thread> counter;
        std::optional<DescriptorReader> reader;
        if (in_isThroughDriverManager)
        {
            // B runs one held execution, so that every disconnect meanwhile is refused and no
            // call comes once one may go ahead: the manager frees its own statements then.
            HoldNext("select 4803", 3);
            ASSERT_EQ(m_api.SQLCloseCursor(counted), SQL_SUCCESS);
            counter.emplace([&] {
                ++counts[m_api.SQLExecDirect(counted, Text("select 4803"), SQL_NTS)];
                isCalling = false;
            });
            EXPECT_TRUE(WaitUntilHeld());
        }
        else
        {
            counter.emplace([&] {
                for (SQLRETURN result = SQL_SUCCESS; !isDone && result != SQL_INVALID_HANDLE;)
                {
                    SQLLEN count = 0;
                    result = m_api.SQLRowCount(counted, &count);
                    ++counts[result];
                }
            });
            reader.emplace(m_api, parameters, disconnects);
        }
        while (attempts < in_attempts && !disconnects.IsFreed() && isCalling)
        {
            ++attempts;
            const SQLRETURN result = disconnects.Try([&] { return m_api.SQLDisconnect(session.Connection()); });
            if (result == SQL_SUCCESS)
            {
                session.Disconnected();
                break;
            }
            ++refusals;
            ++refusalOutcomes[Outcome(m_api, result, SQL_HANDLE_DBC, session.Connection())];
            // The cursor that nobody else touches is still open.
            const SQLRETURN fetched = m_api.SQLFetch(cursor);
            if (fetched != SQL_SUCCESS && fetched != SQL_NO_DATA)
            {
                ++fetchesAfterRefusals[Outcome(m_api, fetched, SQL_HANDLE_STMT, cursor)];
            }
        }
        isDone = true;
        counter->join();
        // The counter's last call may come after the disconnect went ahead.
        counts.erase(SQL_INVALID_HANDLE);
        for (const auto& count : Unexpected(counts))
        {
            rowCounts[count.first] += count.second;
        }
        for (const auto& read : reader ? Unexpected(reader->Stop()) : std::map<SQLRETURN, int>())
        {
            reads[read.first] += read.second;
        }
    }
    EXPECT_TRUE(fetchesAfterRefusals.empty())
        << "fetches after " << refusals << " refusals: " << ::testing::PrintToString(fetchesAfterRefusals);
    refusalOutcomes.erase("-1 HY010");
    EXPECT_TRUE(refusalOutcomes.empty()) << ::testing::PrintToString(refusalOutcomes);
    // B's cursor stays open too, and a refused disconnect never hides A's descriptor.
    EXPECT_TRUE(rowCounts.empty()) << "row counts: " << ::testing::PrintToString(rowCounts);
    EXPECT_TRUE(reads.empty()) << "reads of A's descriptor: " << ::testing::PrintToString(reads);
    EXPECT_EQ(m_server.Control("POST", "/canned/clear", "{}").status, 200);
}

void HandleLifetimeScenarios::RefusedFreeHidesNothing(const std::vector<Free>& in_frees, int in_rounds)
{
    for (int round = 0; round < in_rounds * static_cast<int>(in_frees.size()); ++round)
    {
        const Free free = in_frees[static_cast<size_t>(round) % in_frees.size()];
        SCOPED_TRACE(free == Free::STATEMENT ? "statement freed"
                     : free == Free::DISCONNECT ? "connection disconnected"
                                                : "connection freed");
        Session session(m_api, m_connectionString);
        ASSERT_TRUE(session.IsConnected());
        const SQLHSTMT statement = session.NewStatement();
        SQLHDESC parameters = SQL_NULL_HDESC;
        ASSERT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_APP_PARAM_DESC, &parameters, 0, nullptr), SQL_SUCCESS);
        HoldNext("48201", 0.4);
        std::atomic<bool> isExecuted{false};
        std::thread executor([&] {
            m_api.SQLExecDirect(statement, Text("select 48201"), SQL_NTS);
            isExecuted = true;
        });
        const bool isHeld = WaitUntilHeld();
        FreeAttempts frees;
        std::map<SQLRETURN, int> outcomes;
        const std::function<SQLRETURN()> freeOnce = [&] {
            switch (free)
            {
            case Free::STATEMENT:
                return m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            case Free::DISCONNECT:
                return m_api.SQLDisconnect(session.Connection());
            default:
                return m_api.SQLFreeHandle(SQL_HANDLE_DBC, session.Connection());
            }
        };
        // Readers enough for one to come while a free has closed what it frees.
        std::vector<std::unique_ptr<DescriptorReader>> readers;
        for (int reader = 0; reader < READERS; ++reader)
        {
            readers.push_back(std::make_unique<DescriptorReader>(m_api, parameters, frees));
        }
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (isHeld && !isExecuted && !frees.IsFreed() && Clock::now() < deadline)
        {
            ++outcomes[frees.Try(freeOnce)];
        }
        std::map<SQLRETURN, int> reads;
        for (const std::unique_ptr<DescriptorReader>& reader : readers)
        {
            for (const auto& read : reader->Stop())
            {
                reads[read.first] += read.second;
            }
        }
        executor.join();
        EXPECT_TRUE(isHeld);
        EXPECT_TRUE(Unexpected(reads).empty())
            << ::testing::PrintToString(reads) << " during frees " << ::testing::PrintToString(outcomes);
        outcomes.erase(SQL_SUCCESS);
        outcomes.erase(SQL_ERROR);
        EXPECT_TRUE(outcomes.empty()) << ::testing::PrintToString(outcomes);
        if (frees.IsFreed() && free == Free::DISCONNECT)
        {
            session.Disconnected();
        }
        if (frees.IsFreed() && free == Free::CONNECTION)
        {
            session.ConnectionFreed();
        }
    }
}

void HandleLifetimeScenarios::ExplicitRowDescriptorFreedWhileFetching(int in_rounds)
{
    ASSERT_EQ(m_server.Control("POST", "/canned",
                               R"({"stmt":"select 4805","generate":{"rows":20000,"types":["integer"]}})")
                  .status,
              200);
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    SQLHDESC implicitRows = SQL_NULL_HDESC;
    ASSERT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, &implicitRows, 0, nullptr), SQL_SUCCESS);
    std::map<std::string, int> frees;
    std::map<SQLRETURN, int> fetches;
    int rowDescriptorsAfterTheFree = 0;
    for (int round = 0; round < in_rounds; ++round)
    {
        SQLHDESC rows = SQL_NULL_HDESC;
        ASSERT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DESC, session.Connection(), &rows), SQL_SUCCESS);
        ASSERT_EQ(m_api.SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, rows, 0), SQL_SUCCESS);
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        ASSERT_EQ(m_api.SQLBindCol(statement, 1, SQL_C_SLONG, &value, 0, &indicator), SQL_SUCCESS);
        session.Execute(statement, "select 4805");
        std::atomic<bool> isDone{false};
        std::atomic<int> fetched{0};
        std::map<SQLRETURN, int> results;
        Orvik::Testing::CallerPause pause(1);
        std::thread fetcher([&] {
            while (!isDone)
            {
                pause.BeforeCall();
                ++results[m_api.SQLFetch(statement)];
                ++fetched;
            }
            pause.Leave();
        });
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (fetched == 0 && Clock::now() < deadline)
        {
            std::this_thread::yield();
        }
        // Rounds begin the free at other moments of the fetches.
        std::this_thread::sleep_for(std::chrono::microseconds(round % 8 * 25));
        SQLRETURN freed = SQL_ERROR;
        while (freed != SQL_SUCCESS && pause.NextTry())
        {
            freed = m_api.SQLFreeHandle(SQL_HANDLE_DESC, rows);
            ++frees[freed == SQL_SUCCESS ? "OK" : Outcome(m_api, freed, SQL_HANDLE_DESC, rows)];
        }
        pause.Resume();
        // The statement fetches on with its own row descriptor, which it reports again.
        const int fetchedAtTheFree = fetched;
        const Clock::time_point fetchesDeadline = Clock::now() + BOUND;
        while (fetched < fetchedAtTheFree + 20 && Clock::now() < fetchesDeadline)
        {
            std::this_thread::yield();
        }
        SQLHDESC current = SQL_NULL_HDESC;
        EXPECT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, &current, 0, nullptr), SQL_SUCCESS);
        rowDescriptorsAfterTheFree += current == implicitRows ? 0 : 1;
        isDone = true;
        fetcher.join();
        for (const auto& result : results)
        {
            fetches[result.first] += result.second;
        }
        ASSERT_EQ(freed, SQL_SUCCESS) << "round " << round << ": the free was refused until the bound";
        EXPECT_EQ(m_api.SQLCloseCursor(statement), SQL_SUCCESS);
    }
    EXPECT_EQ(rowDescriptorsAfterTheFree, 0);
    frees.erase("OK");
    frees.erase("-1 HY010");
    EXPECT_TRUE(frees.empty()) << ::testing::PrintToString(frees);
    fetches.erase(SQL_SUCCESS);
    fetches.erase(SQL_NO_DATA);
    EXPECT_TRUE(fetches.empty()) << ::testing::PrintToString(fetches);
    EXPECT_EQ(m_server.Control("POST", "/canned/clear", "{}").status, 200);
}

void HandleLifetimeScenarios::CancelOfAnExecutionWaitingForItsConnection(int in_rounds)
{
    int cancels = 0;
    std::map<std::string, int> cancelled;
    for (int round = 0; round < in_rounds; ++round)
    {
        Session session(m_api, m_connectionString);
        ASSERT_TRUE(session.IsConnected());
        const SQLHSTMT holder = session.NewStatement();
        const SQLHSTMT waiter = session.NewStatement();
        HoldNext("48711", 0.5);
        std::atomic<bool> isHolderDone{false};
        std::thread holding([&] {
            session.Execute(holder, "select 48711");
            isHolderDone = true;
        });
        if (!WaitUntilHeld())
        {
            holding.join();
            FAIL() << "the server never received the statement it holds";
        }
        std::atomic<pid_t> waitingThread{0};
        std::string waited;
        std::thread waiting([&] {
            waitingThread = ThreadId();
            const SQLRETURN result = m_api.SQLExecDirect(waiter, Text("select 48712"), SQL_NTS);
            waited = Outcome(m_api, result, SQL_HANDLE_STMT, waiter);
        });
        // The second execution waits for the connection, which the first holds: seen twice in a
        // row, so that a short wait on the way there is not taken for it.
        int waitsSeen = 0;
        while (waitsSeen < 2 && !isHolderDone)
        {
            waitsSeen = waitingThread != 0 && IsWaitingOnAFutex(waitingThread) ? waitsSeen + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const SQLRETURN cancel = waitsSeen == 2 ? m_api.SQLCancel(waiter) : SQL_ERROR;
        // Only while the first execution still runs did the cancel reach one that waits.
        const bool didReachAWaiter = waitsSeen == 2 && !isHolderDone;
        holding.join();
        waiting.join();
        if (didReachAWaiter && cancel == SQL_SUCCESS)
        {
            ++cancels;
            ++cancelled[waited];
        }
    }
    ASSERT_GT(cancels, 0) << "no cancel reached an execution that waited";
    EXPECT_EQ(cancelled, (std::map<std::string, int>{{"-1 HY008", cancels}}));
}

void HandleLifetimeScenarios::CancelDuringThePreparesProbe()
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    HoldNext("48721", 10, "subquery");
    std::mutex lock;
    std::condition_variable ended;
    bool isPrepared = false;
    std::string prepared;
    std::thread preparing([&] {
        const SQLRETURN result = m_api.SQLPrepare(statement, Text("select 48721 as n"), SQL_NTS);
        const std::string outcome = Outcome(m_api, result, SQL_HANDLE_STMT, statement);
        const std::lock_guard<std::mutex> hold(lock);
        prepared = outcome;
        isPrepared = true;
        ended.notify_all();
    });
    const bool isHeld = WaitUntilHeld();
    const SQLRETURN cancel = isHeld ? m_api.SQLCancel(statement) : SQL_ERROR;
    bool isEarly = false;
    {
        // The prepare has no reason to wait for the held reply once cancelled; a generous bound
        // tells one that does from one that does not, short of the server's 10 s.
        std::unique_lock<std::mutex> hold(lock);
        isEarly = ended.wait_for(hold, std::chrono::seconds(8), [&] { return isPrepared; });
    }
    if (!isEarly)
    {
        // Ends the hold at once: the listener closes its connections.
        m_server.Control("POST", "/listeners/0/down", "{}");
        m_server.Control("POST", "/listeners/0/up", "{}");
    }
    preparing.join();
    ASSERT_TRUE(isHeld) << "no column probe reached the server: " << prepared;
    EXPECT_EQ(cancel, SQL_SUCCESS);
    EXPECT_TRUE(isEarly) << "the prepare waited for the held probe";
    EXPECT_EQ(prepared, "-1 HY008");
    const std::string log = m_server.Control("GET", "/log?body_limit=0").body;
    EXPECT_EQ(log.find("\"select 48721 as n limit 0\""), std::string::npos) << "a second form was tried";
}

void HandleLifetimeScenarios::CancelDuringALongFetch()
{
    constexpr SQLULEN ROWS = 300000;
    ASSERT_EQ(m_server.Control("POST", "/canned",
                               R"({"stmt":"select 4931","generate":{"rows":)" + std::to_string(ROWS)
                                   + R"(,"types":["integer"]}})")
                  .status,
              200);
    struct Case
    {
        const char* m_name;
        bool m_isScroll;
        bool m_isRowWise;
    };
    const Case cases[] = {{"SQLFetch, column-wise", false, false}, {"SQLFetchScroll, row-wise", true, true}};
    struct Row
    {
        SQLINTEGER m_value;
        SQLLEN m_indicator;
    };
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        const SQLHSTMT statement = session.NewStatement();
        std::vector<Row> rows(ROWS, Row{-1, -1});
        std::vector<SQLINTEGER> values(ROWS, -1);
        std::vector<SQLLEN> indicators(ROWS, -1);
        std::vector<SQLUSMALLINT> statuses(ROWS, 99);
        SQLULEN fetched = 0;
        const auto set = [&](SQLINTEGER in_attribute, SQLULEN in_value) {
            EXPECT_EQ(m_api.SQLSetStmtAttr(statement, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0),
                      SQL_SUCCESS);
        };
        set(SQL_ATTR_ROW_ARRAY_SIZE, ROWS);
        set(SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<SQLULEN>(statuses.data()));
        set(SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<SQLULEN>(&fetched));
        if (test.m_isRowWise)
        {
            set(SQL_ATTR_ROW_BIND_TYPE, sizeof(Row));
            EXPECT_EQ(m_api.SQLBindCol(statement, 1, SQL_C_SLONG, &rows[0].m_value, 0, &rows[0].m_indicator), SQL_SUCCESS);
        }
        else
        {
            EXPECT_EQ(m_api.SQLBindCol(statement, 1, SQL_C_SLONG, values.data(), 0, indicators.data()), SQL_SUCCESS);
        }
        const auto valueAt = [&](size_t in_row) { return test.m_isRowWise ? rows[in_row].m_value : values[in_row]; };
        const auto indicatorAt = [&](size_t in_row) {
            return test.m_isRowWise ? rows[in_row].m_indicator : indicators[in_row];
        };
        const auto fetch = [&] {
            return test.m_isScroll ? m_api.SQLFetchScroll(statement, SQL_FETCH_NEXT, 0) : m_api.SQLFetch(statement);
        };
        session.Execute(statement, "select 4931");

        StepHost host;
        std::atomic<bool> isFetched{false};
        std::string outcome;
        std::thread fetching([&] {
            host.Attach();
            const SQLRETURN result = fetch();
            host.Detach();
            outcome = Outcome(m_api, result, SQL_HANDLE_STMT, statement);
            isFetched = true;
        });
        // Every step goes on; the cancel comes at the first between two blocks of rows.
        bool isCancelSent = false;
        SQLRETURN cancel = SQL_ERROR;
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (!isFetched && Clock::now() < deadline)
        {
            const std::string step = host.Next(std::chrono::milliseconds(10));
            if (step == NEXT_BLOCK_STEP && !isCancelSent)
            {
                cancel = m_api.SQLCancel(statement);
                isCancelSent = true;
            }
            if (!step.empty())
            {
                host.Go();
            }
        }
        host.Close();
        fetching.join();
        ASSERT_TRUE(isCancelSent) << "the fetch reported no step between two blocks of rows and ended with "
                                  << outcome << ", " << fetched << " rows fetched";
        EXPECT_EQ(cancel, SQL_SUCCESS);
        EXPECT_EQ(outcome, "-1 HY008");
        EXPECT_GT(fetched, 0u);
        EXPECT_LT(fetched, ROWS) << "the fetch went on after the cancel";
        EXPECT_EQ(RowsetShape(statuses, fetched, valueAt, indicatorAt), "");

        // The cursor is closed, for the Driver Manager as for the driver; the statement runs again.
        EXPECT_EQ(Outcome(m_api, fetch(), SQL_HANDLE_STMT, statement), "-1 HY010");
        EXPECT_EQ(Outcome(m_api, m_api.SQLCloseCursor(statement), SQL_HANDLE_STMT, statement), "-1 24000");
        session.Execute(statement, "select 4932");
        EXPECT_EQ(Outcome(m_api, fetch(), SQL_HANDLE_STMT, statement), "0 ");
        EXPECT_EQ(fetched, 1u);
        EXPECT_EQ(valueAt(0), 4932);
        EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    }
    EXPECT_EQ(m_server.Control("POST", "/canned/clear", "{}").status, 200);
}

void HandleLifetimeScenarios::StatementsComeAndGoWhileTheirConnectionSetsTheirAttributes(int in_statements)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHDBC connection = session.Connection();
    const SQLHSTMT lasting = session.NewStatement();
    // SQL_ATTR_MAX_ROWS lives in the data store's statement, SQL_ATTR_NOSCAN in the driver's.
    const auto read = [this](SQLHSTMT in_statement) {
        SQLULEN maxRows = 99;
        SQLULEN noScan = 99;
        const SQLRETURN first = m_api.SQLGetStmtAttr(in_statement, SQL_ATTR_MAX_ROWS, &maxRows, 0, nullptr);
        const SQLRETURN second = m_api.SQLGetStmtAttr(in_statement, SQL_ATTR_NOSCAN, &noScan, 0, nullptr);
        return std::to_string(first) + " " + std::to_string(second) + ": " + std::to_string(maxRows) + " "
               + std::to_string(noScan);
    };
    std::atomic<bool> isDone{false};
    std::map<SQLRETURN, int> sets;
    SQLULEN lastMaxRows = 0;
    SQLULEN lastNoScan = SQL_NOSCAN_OFF;
    std::thread setter([&] {
        for (int set = 0; !isDone; ++set)
        {
            lastMaxRows = set % 2 == 0 ? 10 : 20;
            lastNoScan = set % 2 == 0 ? SQL_NOSCAN_ON : SQL_NOSCAN_OFF;
            ++sets[m_api.SQLSetConnectAttr(connection, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(lastMaxRows),
                                           0)];
            ++sets[m_api.SQLSetConnectAttr(connection, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(lastNoScan), 0)];
        }
    });
    const std::set<std::string> readable = {"0 0: 0 0", "0 0: 10 0", "0 0: 20 0", "0 0: 0 1", "0 0: 10 1", "0 0: 20 1"};
    std::map<std::string, int> unexpected;
    for (int round = 0; round < in_statements; ++round)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        const SQLRETURN allocated = m_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
        if (allocated != SQL_SUCCESS)
        {
            ++unexpected["allocation " + Outcome(m_api, allocated, SQL_HANDLE_DBC, connection)];
            continue;
        }
        const std::string values = read(statement);
        if (readable.count(values) == 0)
        {
            ++unexpected["read " + values];
        }
        const SQLRETURN freed = m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (freed != SQL_SUCCESS)
        {
            ++unexpected["free " + std::to_string(freed)];
        }
    }
    isDone = true;
    setter.join();
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    EXPECT_EQ(sets.size(), 1u) << ::testing::PrintToString(sets);
    EXPECT_EQ(sets.begin()->first, SQL_SUCCESS);
    const std::string last = "0 0: " + std::to_string(lastMaxRows) + " " + std::to_string(lastNoScan);
    EXPECT_EQ(read(lasting), last);
    EXPECT_EQ(read(session.NewStatement()), last);
}

void HandleLifetimeScenarios::StatementPreparesWhileItsConnectionSetsItsTimeLimit(int in_prepares)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHDBC connection = session.Connection();
    const SQLHSTMT statement = session.NewStatement();
    std::atomic<bool> isDone{false};
    std::map<SQLRETURN, int> sets;
    SQLULEN lastTimeLimit = 0;
    SQLULEN lastMaxRows = 0;
    std::thread setter([&] {
        for (int set = 0; !isDone; ++set)
        {
            lastTimeLimit = set % 2 == 0 ? 30 : 60;
            lastMaxRows = set % 2 == 0 ? 10 : 20;
            ++sets[m_api.SQLSetConnectAttr(connection, SQL_ATTR_QUERY_TIMEOUT,
                                           reinterpret_cast<SQLPOINTER>(lastTimeLimit), 0)];
            ++sets[m_api.SQLSetConnectAttr(connection, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(lastMaxRows),
                                           0)];
        }
    });
    std::map<std::string, int> prepares;
    for (int prepare = 0; prepare < in_prepares; ++prepare)
    {
        const SQLRETURN result = m_api.SQLPrepare(statement, Text("select 4811 as n"), SQL_NTS);
        ++prepares[Outcome(m_api, result, SQL_HANDLE_STMT, statement)];
    }
    isDone = true;
    setter.join();
    EXPECT_EQ(prepares, (std::map<std::string, int>{{"0 ", in_prepares}}));
    EXPECT_EQ(sets.size(), 1u) << ::testing::PrintToString(sets);
    EXPECT_EQ(sets.begin()->first, SQL_SUCCESS);
    SQLULEN timeLimit = 0;
    SQLULEN maxRows = 0;
    EXPECT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, &timeLimit, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_MAX_ROWS, &maxRows, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(timeLimit, lastTimeLimit);
    EXPECT_EQ(maxRows, lastMaxRows);
}

void HandleLifetimeScenarios::StatementExecutionKeepsTheConnectionsRecords(int in_rounds)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    std::map<std::string, int> afterExecutions;
    for (int round = 0; round < in_rounds; ++round)
    {
        SQLCHAR value[64] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN failed = m_api.SQLGetInfo(session.Connection(), 9999, value, sizeof value, &length);
        ASSERT_EQ(Outcome(m_api, failed, SQL_HANDLE_DBC, session.Connection()), "-1 HY096");
        session.Execute(statement, "select 1");
        EXPECT_EQ(m_api.SQLCloseCursor(statement), SQL_SUCCESS);
        ++afterExecutions[m_api.FirstState(SQL_HANDLE_DBC, session.Connection())];
    }
    EXPECT_EQ(afterExecutions, (std::map<std::string, int>{{"HY096", in_rounds}}));
}

void HandleLifetimeScenarios::AsynchronousExecutionKeepsTheConnectionsRecords(int in_calls)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewAsynchronousStatement();
    std::atomic<bool> isDone{false};
    std::atomic<int> executions{0};
    std::map<SQLRETURN, int> executed;
    std::thread executor([&] {
        while (!isDone)
        {
            SQLRETURN result = SQL_STILL_EXECUTING;
            const Clock::time_point deadline = Clock::now() + BOUND;
            while (result == SQL_STILL_EXECUTING && Clock::now() < deadline)
            {
                result = m_api.SQLExecDirect(statement, Text("select 1"), SQL_NTS);
            }
            ++executed[result];
            ++executions;
            m_api.SQLCloseCursor(statement);
        }
    });
    std::map<std::string, int> records;
    for (int call = 0; call < in_calls; ++call)
    {
        SQLCHAR value[64] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN failed = m_api.SQLGetInfo(session.Connection(), 9999, value, sizeof value, &length);
        ++records[Outcome(m_api, failed, SQL_HANDLE_DBC, session.Connection())];
    }
    isDone = true;
    executor.join();
    EXPECT_GT(executions, 0);
    EXPECT_EQ(executed, (std::map<SQLRETURN, int>{{SQL_SUCCESS, executions}}));
    EXPECT_EQ(records, (std::map<std::string, int>{{"-1 HY096", in_calls}})) << executions << " executions";
}

void HandleLifetimeScenarios::UncollectedExecutionHoldsTheStatement(int in_rounds)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    for (int round = 0; round < in_rounds; ++round)
    {
        const SQLHSTMT statement = session.NewAsynchronousStatement();
        const std::string text = "select " + std::to_string(48800 + round);
        ASSERT_EQ(m_api.SQLExecDirect(statement, Text(text), SQL_NTS), SQL_STILL_EXECUTING);
        // A free before the execution ends would be refused as well.
        ASSERT_TRUE(WaitUntilEndedUncollected(text));
        const SQLRETURN refused = m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(Outcome(m_api, refused, SQL_HANDLE_STMT, statement), "-1 HY010") << "round " << round;
        if (refused == SQL_SUCCESS)
        {
            continue;
        }
        EXPECT_EQ(m_api.SQLExecDirect(statement, Text(text), SQL_NTS), SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    }
}

void HandleLifetimeScenarios::RefusedStatementFreePostsOnTheStatement()
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewAsynchronousStatement();
    HoldNext("48901", 0.5);
    ASSERT_EQ(m_api.SQLExecDirect(statement, Text("select 48901"), SQL_NTS), SQL_STILL_EXECUTING);
    ASSERT_TRUE(WaitUntilHeld());
    const SQLRETURN refused = m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    const std::vector<std::string> statementRecords = m_api.Records(SQL_HANDLE_STMT, statement);
    const std::vector<std::string> connectionRecords = m_api.Records(SQL_HANDLE_DBC, session.Connection());
    SQLRETURN executed = SQL_STILL_EXECUTING;
    const Clock::time_point deadline = Clock::now() + BOUND;
    while (executed == SQL_STILL_EXECUTING && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        executed = m_api.SQLExecDirect(statement, Text("select 48901"), SQL_NTS);
    }
    EXPECT_EQ(executed, SQL_SUCCESS);
    ASSERT_EQ(refused, SQL_ERROR);
    ASSERT_EQ(statementRecords.size(), 1u) << ::testing::PrintToString(statementRecords) << ", on the connection "
                                           << ::testing::PrintToString(connectionRecords);
    EXPECT_EQ(statementRecords[0].substr(0, 6), "HY010:");
    EXPECT_TRUE(connectionRecords.empty()) << ::testing::PrintToString(connectionRecords);
}

void HandleLifetimeScenarios::StatementAndItsDescriptorFreedAtOnce(int in_otherUsers,
                                                                   Orvik::Testing::Rounds in_rounds)
{
    AtOnce atOnce;
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    for (int round = 0; in_rounds.Next(); ++round)
    {
        SQLHDESC descriptor = SQL_NULL_HDESC;
        ASSERT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DESC, session.Connection(), &descriptor), SQL_SUCCESS);
        std::vector<SQLHSTMT> users;
        for (int user = 0; user <= in_otherUsers; ++user)
        {
            users.push_back(session.NewStatement());
            ASSERT_EQ(m_api.SQLSetStmtAttr(users.back(), SQL_ATTR_APP_ROW_DESC, descriptor, 0), SQL_SUCCESS);
        }
        SQLRETURN statementFreed = SQL_ERROR;
        SQLRETURN descriptorFreed = SQL_ERROR;
        atOnce.Run([&] { statementFreed = m_api.SQLFreeHandle(SQL_HANDLE_STMT, users[0]); },
                   [&] { descriptorFreed = m_api.SQLFreeHandle(SQL_HANDLE_DESC, descriptor); });
        EXPECT_EQ(statementFreed, SQL_SUCCESS) << "round " << round << ": "
                                              << Outcome(m_api, statementFreed, SQL_HANDLE_STMT, users[0]);
        EXPECT_EQ(descriptorFreed, SQL_SUCCESS) << "round " << round << ": "
                                               << Outcome(m_api, descriptorFreed, SQL_HANDLE_DESC, descriptor);
        for (size_t user = 1; user < users.size(); ++user)
        {
            SQLHDESC current = SQL_NULL_HDESC;
            EXPECT_EQ(m_api.SQLGetStmtAttr(users[user], SQL_ATTR_APP_ROW_DESC, &current, SQL_IS_POINTER, nullptr),
                      SQL_SUCCESS);
            EXPECT_NE(current, descriptor) << "round " << round;
            EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, users[user]), SQL_SUCCESS);
        }
        if (::testing::Test::HasFailure())
        {
            break;
        }
    }
    Report(in_rounds, std::to_string(in_otherUsers) + " other statements used the descriptor");
}

void HandleLifetimeScenarios::OneStatementFreedTwiceAtOnce(Orvik::Testing::Rounds in_rounds)
{
    AtOnce atOnce;
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    for (int round = 0; in_rounds.Next(); ++round)
    {
        const SQLHSTMT statement = session.NewStatement();
        SQLRETURN first = SQL_ERROR;
        SQLRETURN second = SQL_ERROR;
        atOnce.Run([&] { first = m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement); },
                   [&] { second = m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement); });
        ASSERT_EQ(std::minmax(first, second), std::minmax(SQLRETURN(SQL_SUCCESS), SQLRETURN(SQL_INVALID_HANDLE)))
            << "round " << round;
    }
    Report(in_rounds);
}

void HandleLifetimeScenarios::LateCancelKeepsAFailedExecutionsOutcome(int in_rounds)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewAsynchronousStatement();
    // A cancel is a call as any other: with nothing to cancel, it leaves nothing of the calls
    // before it.
    SQLCHAR label[16] = {};
    const SQLHDBC connection = session.Connection();
    ASSERT_EQ(m_api.SQLGetConnectAttr(connection, 4811, label, sizeof label, nullptr), SQL_ERROR);
    EXPECT_EQ(Outcome(m_api, m_api.SQLCancelHandle(SQL_HANDLE_DBC, connection), SQL_HANDLE_DBC, connection), "0 ");
    for (int round = 0; round < in_rounds; ++round)
    {
        const std::string text = "select * from no_table_" + std::to_string(round);
        ASSERT_EQ(m_api.SQLExecDirect(statement, Text(text), SQL_NTS), SQL_STILL_EXECUTING);
        ASSERT_TRUE(WaitUntilEndedUncollected(text));
        // The refusal ends with its call: the cancel that follows keeps only the pending call's
        // records.
        EXPECT_EQ(m_api.SQLFetch(statement), SQL_ERROR);
        EXPECT_EQ(m_api.SQLCancel(statement), SQL_SUCCESS);
        EXPECT_EQ(States(m_api, SQL_HANDLE_STMT, statement).find("HY010"), std::string::npos) << "round " << round;
        const Clock::time_point deadline = Clock::now() + BOUND;
        SQLRETURN collected = SQL_STILL_EXECUTING;
        while (collected == SQL_STILL_EXECUTING && Clock::now() < deadline)
        {
            collected = m_api.SQLExecDirect(statement, Text(text), SQL_NTS);
        }
        // A cancel in time would end it with HY008; either way the outcome has its record.
        EXPECT_EQ(collected, SQL_ERROR) << "round " << round;
        EXPECT_NE(m_api.FirstState(SQL_HANDLE_STMT, statement), "") << "round " << round;
    }
}

void HandleLifetimeScenarios::OnlyThePendingFunctionCollectsItsCall()
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewAsynchronousStatement();
    // An explicit row descriptor, which the pending call holds from its free.
    SQLHDESC rowDescriptor = SQL_NULL_HDESC;
    ASSERT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DESC, session.Connection(), &rowDescriptor), SQL_SUCCESS);
    ASSERT_EQ(m_api.SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, rowDescriptor, 0), SQL_SUCCESS);
    const SQLHDBC connection = session.Connection();
    SQLHDESC implementationRows = SQL_NULL_HDESC;
    SQLHDESC parameters = SQL_NULL_HDESC;
    SQLHDESC spare = SQL_NULL_HDESC;
    ASSERT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_IMP_ROW_DESC, &implementationRows, 0, nullptr), SQL_SUCCESS);
    ASSERT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_APP_PARAM_DESC, &parameters, 0, nullptr), SQL_SUCCESS);
    ASSERT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DESC, connection, &spare), SQL_SUCCESS);
    const char* const text = "select 4806";
    HoldNext("^select 4806$", 1.0);
    ASSERT_EQ(m_api.SQLExecDirect(statement, Text(text), SQL_NTS), SQL_STILL_EXECUTING);
    ASSERT_TRUE(WaitUntilHeld());
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    SQLSMALLINT columns = 0;
    SQLLEN rows = 0;
    const std::vector<std::pair<const char*, std::function<SQLRETURN()>>> others = {
        {"SQLFetch", [&] { return m_api.SQLFetch(statement); }},
        {"SQLGetData", [&] { return m_api.SQLGetData(statement, 1, SQL_C_SLONG, &value, 0, &indicator); }},
        {"SQLRowCount", [&] { return m_api.SQLRowCount(statement, &rows); }},
        {"SQLNumResultCols", [&] { return m_api.SQLNumResultCols(statement, &columns); }},
        {"SQLBindCol", [&] { return m_api.SQLBindCol(statement, 1, SQL_C_SLONG, &value, 0, &indicator); }},
        {"SQLPrepare", [&] { return m_api.SQLPrepare(statement, Text("select 1"), SQL_NTS); }},
    };
    for (const auto& other : others)
    {
        const SQLRETURN result = other.second();
        EXPECT_EQ(Outcome(m_api, result, SQL_HANDLE_STMT, statement), "-1 HY010") << other.first;
    }
    // The worker reads and writes the statement's descriptors, and the connection's transaction
    // and attributes are its own: the calls that would change them under it are refused on
    // their own handles.
    const auto arraySize = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(5));
    SQLSMALLINT count = 0;
    struct Beside
    {
        const char* name;
        SQLSMALLINT type;
        SQLHANDLE handle;
        std::function<SQLRETURN()> call;
    };
    const std::vector<Beside> besides = {
        {"SQLSetDescField of its row descriptor", SQL_HANDLE_DESC, rowDescriptor,
         [&] { return m_api.SQLSetDescField(rowDescriptor, 0, SQL_DESC_ARRAY_SIZE, arraySize, 0); }},
        {"SQLGetDescField of its row descriptor", SQL_HANDLE_DESC, rowDescriptor,
         [&] { return m_api.SQLGetDescField(rowDescriptor, 0, SQL_DESC_COUNT, &count, 0, nullptr); }},
        {"SQLGetDescField of its result's descriptor", SQL_HANDLE_DESC, implementationRows,
         [&] { return m_api.SQLGetDescField(implementationRows, 0, SQL_DESC_COUNT, &count, 0, nullptr); }},
        {"SQLSetDescField of its parameter descriptor", SQL_HANDLE_DESC, parameters,
         [&] { return m_api.SQLSetDescField(parameters, 0, SQL_DESC_ARRAY_SIZE, arraySize, 0); }},
        {"SQLCopyDesc from its row descriptor", SQL_HANDLE_DESC, spare,
         [&] { return m_api.SQLCopyDesc(rowDescriptor, spare); }},
        {"SQLCopyDesc onto its parameter descriptor", SQL_HANDLE_DESC, parameters,
         [&] { return m_api.SQLCopyDesc(spare, parameters); }},
        {"SQLEndTran of its connection", SQL_HANDLE_DBC, connection,
         [&] { return m_api.SQLEndTran(SQL_HANDLE_DBC, connection, SQL_COMMIT); }},
        {"SQLEndTran of its environment", SQL_HANDLE_ENV, session.Environment(),
         [&] { return m_api.SQLEndTran(SQL_HANDLE_ENV, session.Environment(), SQL_ROLLBACK); }},
        {"SQLSetConnectAttr of a statement attribute", SQL_HANDLE_DBC, connection,
         [&] {
             return m_api.SQLSetConnectAttr(connection, SQL_ATTR_ASYNC_ENABLE,
                                            reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0);
         }},
    };
    for (const Beside& beside : besides)
    {
        EXPECT_EQ(Outcome(m_api, beside.call(), beside.type, beside.handle), "-1 HY010") << beside.name;
    }
    // A refusal beside the pending call leaves its own record alone: none of the calls before it.
    SQLCHAR label[16] = {};
    const std::vector<std::pair<std::string, std::function<SQLRETURN()>>> before = {
        {"08002", [&] { return m_api.SQLDriverConnect(connection, nullptr, Text(m_connectionString), SQL_NTS, nullptr, 0,
                                                      nullptr, SQL_DRIVER_NOPROMPT); }},
        {"HY092", [&] { return m_api.SQLGetConnectAttr(connection, 4811, label, sizeof label, nullptr); }},
        // Refused itself, as every call on the pending call's descriptors is.
        {"HY010", [&] { return m_api.SQLGetDescField(rowDescriptor, 0, 4811, label, sizeof label, nullptr); }},
    };
    for (const auto& earlier : before)
    {
        ASSERT_EQ(earlier.second(), SQL_ERROR);
        const bool isOnTheDescriptor = earlier.first == "HY010";
        const SQLSMALLINT type = isOnTheDescriptor ? SQL_HANDLE_DESC : SQL_HANDLE_DBC;
        const SQLHANDLE handle = isOnTheDescriptor ? rowDescriptor : connection;
        ASSERT_EQ(States(m_api, type, handle), earlier.first);
        const SQLRETURN refused = isOnTheDescriptor ? m_api.SQLFreeHandle(SQL_HANDLE_DESC, rowDescriptor)
                                                    : m_api.SQLDisconnect(connection);
        EXPECT_EQ(refused, SQL_ERROR) << earlier.first;
        EXPECT_EQ(States(m_api, type, handle), "HY010") << "after " << earlier.first;
    }
    std::map<SQLRETURN, int> fromAnotherThread;
    std::thread([&] {
        for (int call = 0; call < 300; ++call)
        {
            ++fromAnotherThread[others[static_cast<size_t>(call) % 3].second()];
        }
    }).join();
    EXPECT_EQ(fromAnotherThread, (std::map<SQLRETURN, int>{{SQL_ERROR, 300}}));
    const Clock::time_point deadline = Clock::now() + BOUND;
    SQLRETURN collected = SQL_STILL_EXECUTING;
    while (collected == SQL_STILL_EXECUTING && Clock::now() < deadline)
    {
        collected = m_api.SQLExecDirect(statement, Text(text), SQL_NTS);
    }
    EXPECT_EQ(collected, SQL_SUCCESS) << ::testing::PrintToString(m_api.Records(SQL_HANDLE_STMT, statement));
    EXPECT_EQ(m_api.FirstState(SQL_HANDLE_STMT, statement), "");
    // Nothing refused changed it.
    SQLULEN setting = 0;
    for (const SQLINTEGER attribute : {SQL_ATTR_ROW_ARRAY_SIZE, SQL_ATTR_PARAMSET_SIZE, SQL_ATTR_ASYNC_ENABLE})
    {
        EXPECT_EQ(m_api.SQLGetStmtAttr(statement, attribute, &setting, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(setting, 1u) << "attribute " << attribute;
    }
    EXPECT_EQ(m_api.SQLGetDescField(implementationRows, 0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(m_api.SQLFetch(statement), SQL_SUCCESS);
    // SQLGetData runs asynchronously too, and collects its own call.
    SQLRETURN read = SQL_STILL_EXECUTING;
    while (read == SQL_STILL_EXECUTING && Clock::now() < deadline)
    {
        read = m_api.SQLGetData(statement, 1, SQL_C_SLONG, &value, 0, &indicator);
    }
    EXPECT_EQ(read, SQL_SUCCESS);
    EXPECT_EQ(value, 4806);
    // The ANSI and wide forms of a function that writes texts keep them in their own character
    // type: the other form does not collect the call, which would lose them.
    SQLWCHAR wideName[16] = {};
    SQLCHAR name[16] = {};
    SQLSMALLINT length = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    ASSERT_EQ(m_api.SQLDescribeColW(statement, 1, wideName, 16, &length, &type, &size, &digits, &nullable),
              SQL_STILL_EXECUTING);
    EXPECT_EQ(Outcome(m_api, m_api.SQLDescribeCol(statement, 1, name, sizeof name, &length, &type, &size, &digits,
                                                  &nullable),
                      SQL_HANDLE_STMT, statement),
              "-1 HY010");
    EXPECT_EQ(Polled([&] {
                  return m_api.SQLDescribeColW(statement, 1, wideName, 16, &length, &type, &size, &digits, &nullable);
              }),
              SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wideName), static_cast<size_t>(length)), u"4806");
    EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_DESC, spare), SQL_SUCCESS);
}

namespace {

/// An environment of ODBC 3.80 and a connection of it with asynchronous connection functions,
/// connected with in_connectionString unless it is empty.
class AsynchronousConnection
{
public:
    AsynchronousConnection(const OdbcApi& in_api, const std::string& in_connectionString) : m_api(in_api)
    {
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment), SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION,
                                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0),
                  SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection), SQL_SUCCESS);
        if (!in_connectionString.empty())
        {
            EXPECT_EQ(m_api.SQLDriverConnect(m_connection, nullptr, Text(in_connectionString), SQL_NTS, nullptr, 0,
                                             nullptr, SQL_DRIVER_NOPROMPT),
                      SQL_SUCCESS);
        }
        EXPECT_EQ(m_api.SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                          reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), 0),
                  SQL_SUCCESS);
    }

    ~AsynchronousConnection()
    {
        m_api.SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_OFF), 0);
        m_api.SQLDisconnect(m_connection);
        m_api.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_api.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
    }

    AsynchronousConnection(const AsynchronousConnection&) = delete;
    AsynchronousConnection& operator=(const AsynchronousConnection&) = delete;

    SQLHDBC Handle() const { return m_connection; }

private:
    const OdbcApi& m_api;
    SQLHENV m_environment = SQL_NULL_HANDLE;
    SQLHDBC m_connection = SQL_NULL_HANDLE;
};

} // namespace

void HandleLifetimeScenarios::AsynchronousConnectionCallsKeepTheirRecords()
{
    const std::string deadServer = "DRIVER=" + m_connectionString.substr(7, m_connectionString.find(';') - 7)
                                   + ";Servers=127.0.0.1:1;Timeout=1";
    // A statement of the connection whose asynchronous execution the server holds.
    const auto executing = [this](SQLHDBC in_connection) {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement), SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE,
                                       reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
                  SQL_SUCCESS);
        HoldNext("^select 4810$", 1.0);
        EXPECT_EQ(m_api.SQLExecDirect(statement, Text("select 4810"), SQL_NTS), SQL_STILL_EXECUTING);
        EXPECT_TRUE(WaitUntilHeld());
        return statement;
    };
    struct Case
    {
        const char* name;
        /// The connection string the connection is connected with first; "" for none.
        std::string connected;
        std::function<SQLRETURN(SQLHDBC)> call;
        SQLRETURN code;
        std::string states;
        /// Whether a statement executes asynchronously meanwhile.
        bool isExecuting;
    };
    const std::string& live = m_connectionString;
    const Case cases[] = {
        {"SQLDriverConnect of a connected connection", live,
         [&](SQLHDBC in_dbc) {
             return m_api.SQLDriverConnect(in_dbc, nullptr, Text(live), SQL_NTS, nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT);
         },
         SQL_ERROR, "08002", false},
        {"SQLBrowseConnect of a connected connection", live,
         [&](SQLHDBC in_dbc) { return m_api.SQLBrowseConnect(in_dbc, Text(live), SQL_NTS, nullptr, 0, nullptr); },
         SQL_ERROR, "08002", false},
        {"SQLDriverConnect to a port where nothing listens", "",
         [&](SQLHDBC in_dbc) {
             return m_api.SQLDriverConnect(in_dbc, nullptr, Text(deadServer), SQL_NTS, nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT);
         },
         SQL_ERROR, "08001", false},
        {"SQLConnect with no server to connect to", "",
         [&](SQLHDBC in_dbc) { return m_api.SQLConnect(in_dbc, Text("NoSuchSource"), SQL_NTS, nullptr, 0, nullptr, 0); },
         SQL_ERROR, "08001", false},
        {"SQLDisconnect of an unconnected connection", "",
         [&](SQLHDBC in_dbc) { return m_api.SQLDisconnect(in_dbc); }, SQL_ERROR, "08003", false},
        {"SQLDisconnect while a statement's asynchronous execution is not collected", live,
         [&](SQLHDBC in_dbc) { return m_api.SQLDisconnect(in_dbc); }, SQL_ERROR, "HY010", true},
        {"SQLEndTran with no transaction", live,
         [&](SQLHDBC in_dbc) { return m_api.SQLEndTran(SQL_HANDLE_DBC, in_dbc, SQL_COMMIT); }, SQL_SUCCESS, "", false},
        {"SQLDisconnect", live, [&](SQLHDBC in_dbc) { return m_api.SQLDisconnect(in_dbc); }, SQL_SUCCESS, "", false},
    };
    for (const Case& c : cases)
    {
        for (const bool isBesideOthers : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (isBesideOthers ? ", beside other calls" : ", collected at once"));
            AsynchronousConnection connection(m_api, c.connected);
            const SQLHDBC dbc = connection.Handle();
            const SQLHSTMT statement = c.isExecuting ? executing(dbc) : SQL_NULL_HSTMT;
            ASSERT_EQ(c.call(dbc), SQL_STILL_EXECUTING);
            if (isBesideOthers)
            {
                // Refused at once: beside its record, only those the call has posted, before or
                // since.
                SQLHSTMT refused = SQL_NULL_HSTMT;
                EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &refused), SQL_ERROR);
                const std::string early = States(m_api, SQL_HANDLE_DBC, dbc);
                EXPECT_TRUE(early == "HY010" || early == AndRefusal(c.states) || early == "HY010 " + c.states) << early;
                // Once the call has ended, its records stay the call's until it is collected.
                const Clock::time_point deadline = Clock::now() + BOUND;
                while (!c.states.empty() && States(m_api, SQL_HANDLE_DBC, dbc).find(c.states) == std::string::npos
                       && Clock::now() < deadline)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                SQLHDESC descriptor = SQL_NULL_HDESC;
                SQLCHAR name[64] = {};
                const std::vector<std::pair<const char*, std::function<SQLRETURN()>>> others = {
                    {"SQLAllocHandle(SQL_HANDLE_STMT)", [&] { return m_api.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &refused); }},
                    {"SQLAllocHandle(SQL_HANDLE_DESC)", [&] { return m_api.SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor); }},
                    {"SQLGetInfo", [&] { return m_api.SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, nullptr); }},
                    {"SQLGetFunctions", [&] { SQLUSMALLINT supported = 0; return m_api.SQLGetFunctions(dbc, SQL_API_SQLFETCH, &supported); }},
                    {"SQLNativeSql", [&] { return m_api.SQLNativeSql(dbc, Text("select 1"), SQL_NTS, name, sizeof name, nullptr); }},
                    {"SQLSetConnectAttr", [&] { return m_api.SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0); }},
                    {"SQLFreeHandle(SQL_HANDLE_DBC)", [&] { return m_api.SQLFreeHandle(SQL_HANDLE_DBC, dbc); }},
                };
                for (const auto& other : others)
                {
                    EXPECT_EQ(other.second(), SQL_ERROR) << other.first;
                    EXPECT_EQ(States(m_api, SQL_HANDLE_DBC, dbc), AndRefusal(c.states)) << other.first;
                }
                EXPECT_TRUE(refused == SQL_NULL_HSTMT);
                EXPECT_TRUE(descriptor == SQL_NULL_HDESC);
            }
            EXPECT_EQ(Polled([&] { return c.call(dbc); }), c.code);
            EXPECT_EQ(States(m_api, SQL_HANDLE_DBC, dbc), c.states);
            if (statement != SQL_NULL_HSTMT)
            {
                EXPECT_EQ(Polled([&] { return m_api.SQLExecDirect(statement, Text("select 4810"), SQL_NTS); }),
                          SQL_SUCCESS);
                EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
            }
        }
    }
}

void HandleLifetimeScenarios::RecordsOutliveAClearBegunBesideTheirCall()
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHDBC connection = session.Connection();
    SQLCHAR name[4] = {};
    SQLSMALLINT length = 0;
    HeldCall information([&] { return m_api.SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length); },
                         "OutputConverted");
    ASSERT_TRUE(information.IsHeld());
    // An allocation takes no connection-wide lock: it begins, clears and ends while the
    // information call, its text cut and its warning posted, still runs.
    SQLHSTMT statement = SQL_NULL_HSTMT;
    EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement), SQL_SUCCESS);
    EXPECT_EQ(information.Release(), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(States(m_api, SQL_HANDLE_DBC, connection), "01004");
    EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    // An allocation that began while a call ran, and clears only once that call has ended, is no
    // later call: it leaves the records for the caller to read. The next call drops them.
    SQLCHAR label[16] = {};
    const std::vector<std::pair<std::string, std::function<SQLRETURN()>>> calls = {
        {"01004", [&] { return m_api.SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length); }},
        {"08002", [&] { return m_api.SQLDriverConnect(connection, nullptr, Text(m_connectionString), SQL_NTS, nullptr, 0,
                                                      nullptr, SQL_DRIVER_NOPROMPT); }},
        {"HY092", [&] { return m_api.SQLGetConnectAttr(connection, 4811, label, sizeof label, nullptr); }},
    };
    for (const auto& call : calls)
    {
        SQLHSTMT beside = SQL_NULL_HSTMT;
        HeldCall allocation([&] { return m_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &beside); },
                            "GetConnectionLock_SQLAllocHandle");
        ASSERT_TRUE(allocation.IsHeld());
        call.second();
        EXPECT_EQ(allocation.Release(), SQL_SUCCESS);
        EXPECT_EQ(States(m_api, SQL_HANDLE_DBC, connection), call.first);
        SQLHSTMT after = SQL_NULL_HSTMT;
        EXPECT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &after), SQL_SUCCESS);
        EXPECT_EQ(States(m_api, SQL_HANDLE_DBC, connection), "") << "after " << call.first;
        EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, after), SQL_SUCCESS);
        EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, beside), SQL_SUCCESS);
    }
}

void HandleLifetimeScenarios::StatementAllocatedDuringADisconnect(Orvik::Testing::Rounds in_rounds)
{
    AtOnce atOnce;
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHDBC connection = session.Connection();
    for (int round = 0; in_rounds.Next(); ++round)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLRETURN disconnected = SQL_ERROR;
        SQLRETURN allocated = SQL_ERROR;
        atOnce.Run([&] { disconnected = m_api.SQLDisconnect(connection); },
                   [&] { allocated = m_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement); });
        if (allocated == SQL_SUCCESS && disconnected == SQL_SUCCESS)
        {
            // The disconnect freed it.
            ASSERT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_INVALID_HANDLE) << "round " << round;
        }
        else if (allocated == SQL_SUCCESS)
        {
            ASSERT_EQ(Outcome(m_api, disconnected, SQL_HANDLE_DBC, connection), "-1 HY010") << "round " << round;
            ASSERT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
            ASSERT_EQ(m_api.SQLDisconnect(connection), SQL_SUCCESS);
        }
        else
        {
            ASSERT_EQ(allocated, SQL_ERROR) << "round " << round;
            ASSERT_EQ(disconnected, SQL_SUCCESS) << "round " << round;
        }
        // Disconnected, the connection has no statement and takes none.
        SQLHSTMT refused = SQL_NULL_HSTMT;
        ASSERT_EQ(Outcome(m_api, m_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &refused), SQL_HANDLE_DBC,
                          connection),
                  "-1 08003")
            << "round " << round;
        const SQLRETURN connected = m_api.SQLDriverConnect(connection, nullptr, Text(m_connectionString), SQL_NTS,
                                                           nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        ASSERT_TRUE(connected == SQL_SUCCESS || connected == SQL_SUCCESS_WITH_INFO) << "round " << round;
    }
    Report(in_rounds);
}

void HandleLifetimeScenarios::AllocationHeldWhileItsConnectionConnectsAgain()
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHDBC connection = session.Connection();
    for (const SQLSMALLINT type : {SQL_HANDLE_STMT, SQL_HANDLE_DESC})
    {
        SCOPED_TRACE(type == SQL_HANDLE_STMT ? "statement" : "descriptor");
        SQLHANDLE made = SQL_NULL_HANDLE;
        HeldCall allocation([&] { return m_api.SQLAllocHandle(type, connection, &made); },
                            "AddToConnection_SQLAllocHandle");
        ASSERT_TRUE(allocation.IsHeld());
        ASSERT_EQ(Outcome(m_api, m_api.SQLDisconnect(connection), SQL_HANDLE_DBC, connection), "0 ");
        ASSERT_EQ(Outcome(m_api,
                          m_api.SQLDriverConnect(connection, nullptr, Text(m_connectionString), SQL_NTS, nullptr, 0,
                                                 nullptr, SQL_DRIVER_NOPROMPT),
                          SQL_HANDLE_DBC, connection),
                  "0 ");
        const SQLRETURN allocated = allocation.Release();
        EXPECT_EQ(Outcome(m_api, allocated, SQL_HANDLE_DBC, connection), "-1 08003");
        if (allocated == SQL_SUCCESS)
        {
            m_api.SQLFreeHandle(type, made);
        }
    }
    const SQLHSTMT statement = session.NewStatement();
    session.Execute(statement, "select 1");
    EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
}

void HandleLifetimeScenarios::HandlesComeAndGoWhileTheirConnectionConnectsAgain(Orvik::Testing::Rounds in_reconnects)
{
    // How long a disconnect is tried while the other threads call before they stand still: long
    // enough for their calls to meet it at every moment on an idle machine, where it rarely waits.
    constexpr std::chrono::milliseconds PATIENCE{200};
    constexpr int CALLERS = 4;
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHDBC connection = session.Connection();
    std::atomic<bool> isDone{false};
    std::mutex lock;
    // What no interleaving allows, with the handle's records.
    std::map<std::string, int> failures;
    const auto check = [&](const char* in_call, SQLRETURN in_result, SQLSMALLINT in_type, SQLHANDLE in_handle,
                           std::initializer_list<SQLRETURN> in_allowed) {
        if (std::find(in_allowed.begin(), in_allowed.end(), in_result) == in_allowed.end())
        {
            const std::string records = ::testing::PrintToString(m_api.Records(in_type, in_handle));
            std::lock_guard<std::mutex> guard(lock);
            ++failures[std::string(in_call) + " " + std::to_string(in_result) + " " + records];
        }
    };
    Orvik::Testing::CallerPause pause(CALLERS, PATIENCE);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < CALLERS; ++thread)
    {
        const SQLSMALLINT type = thread < 3 ? SQL_HANDLE_STMT : SQL_HANDLE_DESC;
        threads.emplace_back([&, type] {
            while (!isDone)
            {
                SQLHANDLE handle = SQL_NULL_HANDLE;
                pause.BeforeCall();
                if (m_api.SQLAllocHandle(type, connection, &handle) != SQL_SUCCESS)
                {
                    continue;
                }
                if (type == SQL_HANDLE_STMT)
                {
                    pause.BeforeCall();
                    check("SQLExecDirect", m_api.SQLExecDirect(handle, Text("select 1"), SQL_NTS), type, handle,
                          {SQL_SUCCESS, SQL_INVALID_HANDLE});
                }
                pause.BeforeCall();
                check("SQLFreeHandle", m_api.SQLFreeHandle(type, handle), type, handle,
                      {SQL_SUCCESS, SQL_INVALID_HANDLE});
            }
        });
    }
    // The disconnects that went ahead only once the other threads stood still.
    int stillDisconnects = 0;
    while (failures.empty() && in_reconnects.Next())
    {
        check("SQLDriverConnect of the connected connection",
              m_api.SQLDriverConnect(connection, nullptr, Text(m_connectionString), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, connection, {SQL_ERROR});
        bool isStill = false;
        SQLRETURN disconnected = SQL_ERROR;
        while ((disconnected = m_api.SQLDisconnect(connection)) == SQL_ERROR)
        {
            // Refused: its HY010, beside the 08003 of an allocation refused on another thread
            // that still runs, or nothing once an allocation that began since has cleared them;
            // never a record of this thread's calls before it, such as the connect above.
            const std::vector<std::string> records = m_api.Records(SQL_HANDLE_DBC, connection);
            for (const std::string& record : records)
            {
                if (record.compare(0, 5, "08002") == 0)
                {
                    std::lock_guard<std::mutex> guard(lock);
                    ++failures["refused SQLDisconnect " + record];
                }
            }
            if (isStill)
            {
                // No other call ran: nothing may refuse it.
                std::lock_guard<std::mutex> guard(lock);
                ++failures["SQLDisconnect refused while no other thread called " + ::testing::PrintToString(records)];
                break;
            }
            if (!pause.NextTry())
            {
                break;
            }
            isStill = pause.IsPaused();
        }
        pause.Resume();
        stillDisconnects += isStill && disconnected == SQL_SUCCESS ? 1 : 0;
        check("SQLDisconnect", disconnected, SQL_HANDLE_DBC, connection, {SQL_SUCCESS});
        check("SQLDriverConnect",
              m_api.SQLDriverConnect(connection, nullptr, Text(m_connectionString), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, connection, {SQL_SUCCESS});
    }
    isDone = true;
    pause.Resume();
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(failures, (std::map<std::string, int>{}));
    Report(in_reconnects, std::to_string(stillDisconnects) + " disconnects went ahead only once the other threads "
                              + "stood still, refused for " + std::to_string(PATIENCE.count()) + " ms before");
}

void HandleLifetimeScenarios::StatementFreedWhileItsConnectionIsFreed(int in_rounds)
{
    AtOnce atOnce;
    std::map<std::string, int> statementCalls;
    std::map<std::string, int> connectionCalls;
    for (int round = 0; round < in_rounds; ++round)
    {
        Session session(m_api, m_connectionString);
        ASSERT_TRUE(session.IsConnected());
        const SQLHDBC connection = session.Connection();
        const SQLHSTMT statement = session.NewStatement();
        ASSERT_EQ(m_api.SQLColumns(statement, nullptr, 0, Text("main"), SQL_NTS, Text("sample_orders"), SQL_NTS,
                                   nullptr, 0),
                  SQL_SUCCESS);
        int rows = 0;
        while (m_api.SQLFetch(statement) == SQL_SUCCESS)
        {
            ++rows;
        }
        ASSERT_GT(rows, 0);
        // Its calls in order: each went ahead ("0") until one found no handle ("-2").
        std::string calls;
        std::string disconnected;
        SQLRETURN connectionFreed = SQL_ERROR;
        atOnce.Run(
            [&] {
                const Clock::time_point deadline = Clock::now() + BOUND;
                SQLRETURN result = SQL_ERROR;
                do
                {
                    result = m_api.SQLDisconnect(connection);
                    disconnected = Outcome(m_api, result, SQL_HANDLE_DBC, connection);
                } while (disconnected == "-1 HY010" && Clock::now() < deadline);
                connectionFreed = result == SQL_SUCCESS ? m_api.SQLFreeHandle(SQL_HANDLE_DBC, connection) : SQL_ERROR;
            },
            [&] {
                for (const SQLUSMALLINT option : {SQL_RESET_PARAMS, SQL_UNBIND, SQL_CLOSE})
                {
                    calls += std::to_string(m_api.SQLFreeStmt(statement, option)) + " ";
                }
                calls += std::to_string(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement));
            });
        if (connectionFreed == SQL_SUCCESS)
        {
            session.ConnectionFreed();
        }
        const size_t gone = calls.find("-2");
        const bool isInOrder =
            calls.find_first_not_of("0 ", 0) == gone
            && (gone == std::string::npos || calls.find_first_not_of("-2 ", gone) == std::string::npos);
        ++statementCalls[isInOrder ? "in order" : calls];
        ++connectionCalls[disconnected + ", freed " + std::to_string(connectionFreed)];
    }
    EXPECT_EQ(statementCalls, (std::map<std::string, int>{{"in order", in_rounds}}));
    EXPECT_EQ(connectionCalls, (std::map<std::string, int>{{"0 , freed 0", in_rounds}}));
}

void HandleLifetimeScenarios::StaleValueFindsNoHandle()
{
    Session one(m_api, m_connectionString);
    Session two(m_api, m_connectionString);
    ASSERT_TRUE(one.IsConnected() && two.IsConnected());
    const SQLHSTMT stale = one.NewStatement();
    ASSERT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, stale), SQL_SUCCESS);
    // What is freed is issued again before anything new, a statement with its four descriptors
    // at a time: within a few rounds the freed statement's place comes back as a statement.
    for (int round = 0; round < 10; ++round)
    {
        const SQLHSTMT statement = two.NewStatement();
        EXPECT_EQ(m_api.SQLExecDirect(stale, Text("select 4807"), SQL_NTS), SQL_INVALID_HANDLE) << "round " << round;
        EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, stale), SQL_INVALID_HANDLE) << "round " << round;
        two.Execute(statement, "select 4808");
        ASSERT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS) << "round " << round;
    }
}

void HandleLifetimeScenarios::CancelEndsARunningExecution()
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    // The server holds the reply far longer than the execution takes once cancelled.
    HoldNext("48941", 5);
    std::string held;
    std::thread holding([&] {
        const SQLRETURN result = m_api.SQLExecDirect(statement, Text("select 48941"), SQL_NTS);
        held = Outcome(m_api, result, SQL_HANDLE_STMT, statement);
    });
    const bool isHeld = WaitUntilHeld();
    const SQLRETURN cancel = isHeld ? m_api.SQLCancel(statement) : SQL_ERROR;
    holding.join();
    ASSERT_TRUE(isHeld);
    EXPECT_EQ(cancel, SQL_SUCCESS);
    EXPECT_EQ(held, "-1 HY008");
}

void HandleLifetimeScenarios::TwoThreadsExecuteAndReadDiagnosticsOnOneConnection(int in_rounds,
                                                                              bool in_isAStatementShared)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT shared = session.NewStatement();
    const char* const FAILING = "select * from e2e_missing_4871";
    ASSERT_EQ(m_api.SQLExecDirect(shared, Text(FAILING), SQL_NTS), SQL_ERROR);
    const std::string failed = "-1 " + m_api.FirstState(SQL_HANDLE_STMT, shared);
    ASSERT_NE(failed, "-1 ");
    std::map<std::string, int> outcomes[2];
    const auto work = [&](std::map<std::string, int>& io_outcomes) {
        const SQLHSTMT own = session.NewStatement();
        for (int round = 0; round < in_rounds; ++round)
        {
            SQLRETURN result = m_api.SQLExecDirect(own, Text(FAILING), SQL_NTS);
            ++io_outcomes["own " + Outcome(m_api, result, SQL_HANDLE_STMT, own)];
            result = m_api.SQLExecDirect(own, Text("select 4872"), SQL_NTS);
            ++io_outcomes["own " + Outcome(m_api, result, SQL_HANDLE_STMT, own)];
            EXPECT_EQ(m_api.SQLCloseCursor(own), SQL_SUCCESS);
            if (in_isAStatementShared)
            {
                // The shared statement never has a cursor, which would fail the other thread's
                // execution.
                result = m_api.SQLExecDirect(shared, Text(FAILING), SQL_NTS);
                ++io_outcomes["shared " + Outcome(m_api, result, SQL_HANDLE_STMT, shared)];
            }
            ++io_outcomes["connection " + m_api.FirstState(SQL_HANDLE_DBC, session.Connection())];
        }
        EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, own), SQL_SUCCESS);
    };
    std::thread other([&] { work(outcomes[1]); });
    work(outcomes[0]);
    other.join();
    for (std::map<std::string, int>& thread : outcomes)
    {
        EXPECT_EQ(thread["own " + failed], in_rounds);
        EXPECT_EQ(thread["own 0 "], in_rounds);
        EXPECT_EQ(thread["connection "], in_rounds);
        // A failure on the shared statement reads its record, or none once the other thread's
        // execution has begun and cleared it.
        EXPECT_EQ(thread["shared " + failed] + thread["shared -1 "], in_isAStatementShared ? in_rounds : 0)
            << ::testing::PrintToString(thread);
    }
}

void HandleLifetimeScenarios::DiagnosticsReadWhileTheHandleIsFreed(Orvik::Testing::Rounds in_rounds)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const char* const KINDS[] = {"statement", "descriptor", "connection"};
    // A refusal adds its HY010 to the records that the reader may still be reading.
    const auto RefusalOf = [this](SQLRETURN in_result, SQLSMALLINT in_type, SQLHANDLE in_handle) {
        const std::vector<std::string> records = m_api.Records(in_type, in_handle);
        const bool isHY010 = std::any_of(records.begin(), records.end(),
                                         [](const std::string& in_record) { return in_record.rfind("HY010:", 0) == 0; });
        return isHY010 && in_result == SQL_ERROR ? std::string("refused with HY010")
                                                 : std::to_string(in_result) + " " + ::testing::PrintToString(records);
    };
    std::map<std::string, int> reads;
    std::map<std::string, int> frees;
    // A round frees one handle of each kind.
    for (int round = 0; round % 3 != 0 || in_rounds.Next(); ++round)
    {
        const std::string kind = KINDS[round % 3];
        // Each handle gets a record from a failed call: a statement from an execution, a
        // descriptor from an unknown field, a connection from an unknown information type.
        std::unique_ptr<Session> own;
        SQLSMALLINT type = SQL_HANDLE_STMT;
        SQLHANDLE handle = SQL_NULL_HANDLE;
        if (kind == "statement")
        {
            handle = session.NewStatement();
            EXPECT_EQ(m_api.SQLExecDirect(handle, Text("select * from e2e_missing_4861"), SQL_NTS), SQL_ERROR);
        }
        else if (kind == "descriptor")
        {
            type = SQL_HANDLE_DESC;
            ASSERT_EQ(m_api.SQLAllocHandle(SQL_HANDLE_DESC, session.Connection(), &handle), SQL_SUCCESS);
            SQLINTEGER value = 0;
            EXPECT_EQ(m_api.SQLGetDescField(handle, 0, 9999, &value, 0, nullptr), SQL_ERROR);
        }
        else
        {
            type = SQL_HANDLE_DBC;
            own = std::make_unique<Session>(m_api, m_connectionString);
            handle = own->Connection();
            ASSERT_EQ(m_api.SQLDisconnect(handle), SQL_SUCCESS);
            own->Disconnected();
            SQLCHAR value[64] = {};
            EXPECT_EQ(m_api.SQLGetInfo(handle, 9999, value, sizeof value, nullptr), SQL_ERROR);
        }
        const std::string state = m_api.FirstState(type, handle);
        ASSERT_FALSE(state.empty()) << kind;

        std::atomic<bool> isFreed{false};
        std::atomic<int> readCount{0};
        std::map<std::string, int> outcomes;
        Orvik::Testing::CallerPause pause(1);
        std::thread reader([&] {
            for (int read = 0; !isFreed; ++read)
            {
                pause.BeforeCall();
                ++outcomes[ReadDiagnosticsOnce(m_api, type, handle, read, state)];
                ++readCount;
            }
            pause.Leave();
        });
        const Clock::time_point deadline = Clock::now() + BOUND;
        while (readCount == 0 && Clock::now() < deadline)
        {
            std::this_thread::yield();
        }
        // Rounds begin the free at other moments of the reads.
        std::this_thread::sleep_for(std::chrono::microseconds(round / 3 % 8 * 25));
        // The driver refuses a free that meets another call on the handle, a read included.
        SQLRETURN freed = SQL_ERROR;
        while (freed != SQL_SUCCESS && pause.NextTry())
        {
            freed = m_api.SQLFreeHandle(type, handle);
            ++frees[kind + " " + (freed == SQL_SUCCESS ? "freed" : RefusalOf(freed, type, handle))];
        }
        isFreed = true;
        pause.Resume();
        reader.join();
        ASSERT_EQ(freed, SQL_SUCCESS) << kind << " in round " << round << ": the free was refused until the bound";
        if (own)
        {
            own->ConnectionFreed();
        }
        for (const auto& outcome : outcomes)
        {
            reads[kind + ": " + outcome.first] += outcome.second;
        }
    }
    Report(in_rounds);
    for (const char* kind : KINDS)
    {
        EXPECT_EQ(frees[kind + std::string(" freed")], in_rounds.Count());
        frees.erase(kind + std::string(" freed"));
        frees.erase(kind + std::string(" refused with HY010"));
    }
    EXPECT_TRUE(frees.empty()) << ::testing::PrintToString(frees);
    for (const char* kind : KINDS)
    {
        for (const char* sensible : {": record", ": no record", ": no handle"})
        {
            reads.erase(kind + std::string(sensible));
        }
    }
    EXPECT_TRUE(reads.empty()) << ::testing::PrintToString(reads);
}

void HandleLifetimeScenarios::CancelsAgainstExecutions(int in_executions)
{
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    // Cancels come at every moment: while an execution runs, which they end with HY008, and
    // between executions, where they meet the calls' own work on the statement's records.
    const char* const FAILING = "select * from e2e_missing_4942";
    ASSERT_EQ(m_api.SQLExecDirect(statement, Text(FAILING), SQL_NTS), SQL_ERROR);
    const std::string failed = "-1 " + m_api.FirstState(SQL_HANDLE_STMT, statement);
    ASSERT_NE(failed, "-1 ");
    ASSERT_EQ(m_server.Control("POST", "/faults/clear", "{}").status, 200);
    ASSERT_EQ(m_server.Control("POST", "/faults", R"({"method":"POST","stmt_regex":"48943","delay":0.01,"times":-1})")
                  .status,
              200);
    std::atomic<bool> isDone{false};
    std::map<std::string, int> executions;
    std::thread executor([&] {
        for (int execution = 0; execution < in_executions; ++execution)
        {
            SQLRETURN result = m_api.SQLExecDirect(statement, Text(FAILING), SQL_NTS);
            ++executions["failing " + Outcome(m_api, result, SQL_HANDLE_STMT, statement)];
            result = m_api.SQLExecDirect(statement, Text("select 48943"), SQL_NTS);
            ++executions["slow " + Outcome(m_api, result, SQL_HANDLE_STMT, statement)];
            if (result == SQL_SUCCESS)
            {
                m_api.SQLCloseCursor(statement);
            }
        }
        isDone = true;
    });
    std::map<SQLRETURN, int> cancels;
    std::minstd_rand random(4711);
    std::uniform_int_distribution<int> pause(0, 100000);
    while (!isDone)
    {
        ++cancels[m_api.SQLCancel(statement)];
    }
    executor.join();
    EXPECT_EQ(m_server.Control("POST", "/faults/clear", "{}").status, 200);
    // Each execution ends as it would alone or with HY008, or with no record when a cancel
    // came after it, which clears the records of the call before it as any call does.
    for (const std::string& sensible : std::vector<std::string>{"failing " + failed, "failing -1 HY008", "failing -1 ",
                                                                "slow 0 ", "slow -1 HY008", "slow -1 "})
    {
        executions.erase(sensible);
    }
    EXPECT_TRUE(executions.empty()) << ::testing::PrintToString(executions);
    cancels.erase(SQL_SUCCESS);
    EXPECT_TRUE(cancels.empty()) << ::testing::PrintToString(cancels);
}

void HandleLifetimeScenarios::CallsBeginAfterAnIdleCancel(SQLINTEGER in_version, SQLRETURN (*in_driverCancel)(SQLHSTMT))
{
    Session session(m_api, m_connectionString, in_version);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    const std::function<SQLRETURN()> cancel = CancelOf(m_api, session.Connection(), statement, in_driverCancel);
    const bool isOdbc2 = in_version == SQL_OV_ODBC2;
    SQLSMALLINT columns = 0;
    SQLLEN rows = 0;
    const std::vector<std::pair<const char*, std::function<SQLRETURN()>>> calls = {
        {"SQLFetch", [&] { return m_api.SQLFetch(statement); }},
        {"SQLNumResultCols", [&] { return m_api.SQLNumResultCols(statement, &columns); }},
        {"SQLRowCount", [&] { return m_api.SQLRowCount(statement, &rows); }},
    };
    for (const auto& call : calls)
    {
        SCOPED_TRACE(call.first);
        session.Execute(statement, "SELECT * FROM sample_orders");
        StepHost host;
        SQLRETURN canceled = SQL_ERROR;
        std::thread canceling([&] {
            host.Attach();
            canceled = cancel();
            host.Detach();
        });
        ASSERT_EQ(host.Next(std::chrono::duration_cast<std::chrono::milliseconds>(BOUND)), "IdleCancel");
        std::atomic<bool> isReturned{false};
        std::string outcome;
        std::thread calling([&] {
            const SQLRETURN result = call.second();
            outcome = Outcome(m_api, result, SQL_HANDLE_STMT, statement);
            isReturned = true;
        });
        // Long enough for the call to end if it did not wait; a call that waits never ends here.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(isReturned) << "the call ran while the cancel acted, and ended with " << outcome;
        host.Go();
        canceling.join();
        calling.join();
        EXPECT_EQ(canceled, isOdbc2 ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
        EXPECT_EQ(outcome, isOdbc2 ? "-1 S1010" : "0 ");
        EXPECT_EQ(m_api.SQLFreeStmt(statement, SQL_CLOSE), SQL_SUCCESS);
    }
}

void HandleLifetimeScenarios::CancelsAgainstReads(SQLINTEGER in_version,
                                                  Reading in_reading,
                                                  Orvik::Testing::Rounds in_rounds,
                                                  SQLRETURN (*in_driverCancel)(SQLHSTMT))
{
    Session session(m_api, m_connectionString, in_version);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = session.NewStatement();
    // Only a cancel's return is read: the records it leaves may be the reader's.
    const std::function<SQLRETURN()> cancel = CancelOf(m_api, session.Connection(), statement, in_driverCancel);
    const bool isOdbc2 = in_version == SQL_OV_ODBC2;
    std::atomic<bool> isDone{false};
    // The cancels wait while the reader executes, which the server takes long enough to answer
    // that a cancel without pause would end nearly every execution before a read.
    std::atomic<bool> isExecuting{false};
    std::map<std::string, int> calls;
    // Each call's outcome is counted under its name; a failure ends the round's reading, as a
    // cursor that a cancel closed has nothing more to read.
    SQLHDESC rowDescriptor = SQL_NULL_HDESC;
    ASSERT_EQ(m_api.SQLGetStmtAttr(statement, SQL_ATTR_IMP_ROW_DESC, &rowDescriptor, 0, nullptr), SQL_SUCCESS);
    const auto callOn = [&](SQLSMALLINT in_type, SQLHANDLE in_handle, const char* in_name, SQLRETURN in_result) {
        ++calls[std::string(in_name) + " " + Outcome(m_api, in_result, in_type, in_handle)];
        return in_result == SQL_SUCCESS || in_result == SQL_SUCCESS_WITH_INFO;
    };
    const auto call = [&](const char* in_name, SQLRETURN in_result) {
        return callOn(SQL_HANDLE_STMT, statement, in_name, in_result);
    };
    const auto readRow = [&](SQLSMALLINT in_columns) {
        for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(in_columns); ++column)
        {
            SQLCHAR value[64] = {};
            SQLLEN indicator = 0;
            if (!call("SQLGetData", m_api.SQLGetData(statement, column, SQL_C_CHAR, value, sizeof value, &indicator)))
            {
                return false;
            }
        }
        return true;
    };
    const auto describe = [&](SQLSMALLINT in_columns) {
        for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(in_columns); ++column)
        {
            SQLCHAR name[64] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            if (!call("SQLDescribeCol", m_api.SQLDescribeCol(statement, column, name, sizeof name, &nameLength, &type,
                                                             &size, &digits, &nullable)))
            {
                return false;
            }
        }
        return true;
    };
    // A cancel that closes the cursor frees what the descriptor reads.
    const auto readDescriptor = [&](SQLSMALLINT in_columns) {
        for (SQLSMALLINT column = 1; column <= in_columns; ++column)
        {
            SQLCHAR name[64] = {};
            if (!callOn(SQL_HANDLE_DESC, rowDescriptor, "SQLGetDescField",
                        m_api.SQLGetDescField(rowDescriptor, column, SQL_DESC_NAME, name, sizeof name, nullptr)))
            {
                return false;
            }
        }
        return true;
    };
    std::thread reader([&] {
        while (in_rounds.Next())
        {
            SQLSMALLINT columns = 0;
            isExecuting = true;
            const SQLRETURN executed =
                m_api.SQLExecDirect(statement, Text("SELECT * FROM sample_orders a, sample_orders b"), SQL_NTS);
            isExecuting = false;
            if (call("SQLExecDirect", executed)
                && call("SQLNumResultCols", m_api.SQLNumResultCols(statement, &columns)))
            {
                if (in_reading == Reading::DESCRIBE)
                {
                    describe(columns);
                }
                else if (in_reading == Reading::ROW_DESCRIPTOR)
                {
                    readDescriptor(columns);
                }
                else
                {
                    while (call("SQLFetch", m_api.SQLFetch(statement)) && readRow(columns))
                    {
                    }
                }
            }
            call("SQLFreeStmt", m_api.SQLFreeStmt(statement, SQL_CLOSE));
        }
        isDone = true;
    });
    std::map<SQLRETURN, int> cancels;
    std::minstd_rand random(4711);
    std::uniform_int_distribution<int> pause(0, 100000);
    while (!isDone)
    {
        // A short pause of random length before each cancel lets reads run, also once an
        // execution has ended, and moves the cancel over every moment of the calls.
        const Clock::time_point resume = Clock::now() + std::chrono::nanoseconds(pause(random));
        while (Clock::now() < resume)
        {
        }
        if (isExecuting)
        {
            std::this_thread::yield();
            continue;
        }
        ++cancels[cancel()];
    }
    reader.join();
    Report(in_rounds);
    EXPECT_GT(calls["SQLFetch 0 "] + calls["SQLDescribeCol 0 "] + calls["SQLGetDescField 0 "], 0)
        << "no read ran beside the cancels";
    // An ODBC 2 application is told the SQLSTATEs of its version, but for the state that the
    // request names itself when the cancel ends it while it waits for the server.
    std::vector<std::string> sensible = {"SQLFetch 100 ", "SQLFreeStmt 0 ", "SQLExecDirect -1 HY008"};
    for (const char* read : {"SQLExecDirect", "SQLNumResultCols", "SQLFetch", "SQLGetData", "SQLDescribeCol"})
    {
        sensible.push_back(std::string(read) + " 0 ");
        sensible.push_back(std::string(read) + (isOdbc2 ? " -1 S1008" : " -1 HY008"));
        if (isOdbc2 && std::string(read) != "SQLExecDirect")
        {
            // A cancel between two calls closed the cursor: the next call on it is out of sequence.
            sensible.push_back(std::string(read) + " -1 S1010");
        }
    }
    // A read through the descriptor is no call a cancel ends: it finds the cursor or, as an ODBC 2
    // application's, the cursor a cancel between two calls closed.
    sensible.push_back("SQLGetDescField 0 ");
    if (isOdbc2)
    {
        sensible.push_back("SQLGetDescField -1 S1010");
    }
    // A cancel that came after a call, before its records were read, cleared them as any call
    // does, and as an ODBC 2 application's may have closed the cursor with its own warning; a
    // cancel that came as the call began left them alone.
    for (const std::string& outcome : sensible)
    {
        const std::string result = outcome.substr(0, outcome.rfind(' ') + 1);
        for (const std::string& read : {outcome, result, result + "01S05"})
        {
            if (read == outcome || read.back() == ' ' || isOdbc2)
            {
                calls.erase(read);
            }
        }
    }
    EXPECT_TRUE(calls.empty()) << ::testing::PrintToString(calls);
    cancels.erase(SQL_SUCCESS);
    if (isOdbc2)
    {
        // A cursor closed by a cancel that found no call.
        cancels.erase(SQL_SUCCESS_WITH_INFO);
    }
    EXPECT_TRUE(cancels.empty()) << ::testing::PrintToString(cancels);
}

void HandleLifetimeScenarios::CancelReachesACursorNamingWaitingForTheStatementList(
    SQLRETURN (*in_driverCancel)(SQLHSTMT))
{
    constexpr SQLULEN ROWS = 2048;
    CanIntegers(m_server, "select 4936", ROWS);
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    // Allocated first, the fetching statement is the first that the connection makes asynchronous.
    const SQLHSTMT fetching = session.NewStatement();
    const SQLHSTMT naming = session.NewStatement();
    const std::function<SQLRETURN()> cancel = CancelOf(m_api, session.Connection(), naming, in_driverCancel);
    std::vector<SQLINTEGER> values(ROWS, -1);
    std::vector<SQLLEN> indicators(ROWS, -1);
    BindRowset(m_api, fetching, values, indicators);
    session.Execute(fetching, "select 4936");

    HeldCall fetch([&] { return m_api.SQLFetch(fetching); }, NEXT_BLOCK_STEP);
    const bool isFetchHeld = fetch.IsHeld();
    CallOnThread asynchronous([&] {
        return m_api.SQLSetConnectAttr(session.Connection(), SQL_ATTR_ASYNC_ENABLE,
                                       reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0);
    });
    const bool isListHeld = isFetchHeld && asynchronous.IsWaiting();
    CallOnThread named([&] { return m_api.SQLSetCursorName(naming, Text("c4936"), SQL_NTS); });
    const bool isNamingWaiting = isListHeld && named.IsWaiting();
    // A cancel that finds no call stops at its idle step.
    HeldCall canceling(cancel, "IdleCancel");
    const bool isIdle = isNamingWaiting && canceling.IsHeld();
    const bool hasReturnedBeforeTheNaming = canceling.IsDone() && !named.IsDone();
    const SQLRETURN canceled = canceling.Release();
    fetch.Release();
    const SQLRETURN asynchronousResult = asynchronous.Join();
    const std::string namedOutcome = Outcome(m_api, named.Join(), SQL_HANDLE_STMT, naming);
    EXPECT_EQ(m_server.Control("POST", "/canned/clear", "{}").status, 200);

    ASSERT_TRUE(isFetchHeld) << "the fetch reported no step between two blocks of rows";
    ASSERT_TRUE(isListHeld) << "SQLSetConnectAttr did not wait for the fetching statement";
    ASSERT_TRUE(isNamingWaiting) << "SQLSetCursorName did not wait for the statement list";
    EXPECT_FALSE(isIdle) << "the cancel found no call while SQLSetCursorName waited";
    EXPECT_TRUE(hasReturnedBeforeTheNaming) << "the cancel waited for the naming";
    EXPECT_EQ(canceled, SQL_SUCCESS);
    EXPECT_EQ(asynchronousResult, SQL_SUCCESS);
    EXPECT_EQ(namedOutcome, "0 ");
}

void HandleLifetimeScenarios::CancelReachesACallWaitingBehindAFetch(bool in_isAsynchronous)
{
    constexpr SQLULEN ROWS = 2048;
    CanIntegers(m_server, "select 4935", ROWS);
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    const SQLHSTMT statement = in_isAsynchronous ? session.NewAsynchronousStatement() : session.NewStatement();
    std::vector<SQLINTEGER> values(ROWS, -1);
    std::vector<SQLLEN> indicators(ROWS, -1);
    BindRowset(m_api, statement, values, indicators);
    // Prepared, the statement has its parameters counted also once a cancel closed its cursor.
    ASSERT_EQ(Polled([&] { return m_api.SQLPrepare(statement, Text("select 4935"), SQL_NTS); }), SQL_SUCCESS);
    ASSERT_EQ(Polled([&] { return m_api.SQLExecute(statement); }), SQL_SUCCESS);

    // A fetch never runs as a task: it holds the statement, and with asynchronous execution on
    // also the statement's dispatch, for its whole run.
    HeldCall fetch([&] { return m_api.SQLFetch(statement); }, NEXT_BLOCK_STEP);
    const bool isFetchHeld = fetch.IsHeld();
    SQLSMALLINT parameters = -1;
    CallOnThread counting([&] { return m_api.SQLNumParams(statement, &parameters); });
    const bool isCountWaiting = isFetchHeld && counting.IsWaiting();
    const SQLRETURN canceled = isCountWaiting ? m_api.SQLCancel(statement) : SQL_ERROR;
    const SQLRETURN fetched = fetch.Release();
    // The count ends last, after the fetch has let the statement go: the records are its own.
    const std::string counted = Outcome(m_api, counting.Join(), SQL_HANDLE_STMT, statement);
    EXPECT_EQ(m_server.Control("POST", "/canned/clear", "{}").status, 200);

    ASSERT_TRUE(isFetchHeld) << "the fetch reported no step between two blocks of rows";
    ASSERT_TRUE(isCountWaiting) << "SQLNumParams did not wait for the fetch, and ended with " << counted;
    EXPECT_EQ(canceled, SQL_SUCCESS);
    EXPECT_EQ(fetched, SQL_ERROR);
    EXPECT_EQ(counted, "-1 HY008");
}

void HandleLifetimeScenarios::CancelReachesOnlyTheCallsCountedWhenItCame()
{
    struct Held
    {
        const char* m_name;
        const char* m_step;
        std::function<SQLRETURN(SQLHSTMT)> m_call;
        const char* m_outcome;
    };
    const Held helds[] = {
        {"SQLFreeStmt(SQL_CLOSE)", "GetConnectionLock_SQLFreeStmt",
         [&](SQLHSTMT in_statement) { return m_api.SQLFreeStmt(in_statement, SQL_CLOSE); }, "0 "},
        {"SQLPrepare", "GetConnectionLock_SQLPrepare",
         [&](SQLHSTMT in_statement) { return m_api.SQLPrepare(in_statement, Text("select 4937"), SQL_NTS); },
         "-1 HY008"},
    };
    Session session(m_api, m_connectionString);
    ASSERT_TRUE(session.IsConnected());
    for (const Held& held : helds)
    {
        for (int delay = 1; delay <= 5; ++delay)
        {
            SCOPED_TRACE(std::string(held.m_name) + ", executed " + std::to_string(delay) + " ms after the cancel");
            const SQLHSTMT statement = session.NewStatement();
            HeldCall holding([&] { return held.m_call(statement); }, held.m_step);
            const bool isHeld = holding.IsHeld();
            const SQLRETURN canceled = isHeld ? m_api.SQLCancel(statement) : SQL_ERROR;
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            const SQLRETURN result = m_api.SQLExecDirect(statement, Text("select 4938"), SQL_NTS);
            // Read while the held call still waits: the records are the execution's.
            const std::string executed = Outcome(m_api, result, SQL_HANDLE_STMT, statement);
            const bool isStillHeld = !holding.IsDone();
            const std::string heldOutcome = Outcome(m_api, holding.Release(), SQL_HANDLE_STMT, statement);
            ASSERT_TRUE(isHeld) << "the call reported no step " << held.m_step;
            EXPECT_TRUE(isStillHeld);
            EXPECT_EQ(canceled, SQL_SUCCESS);
            EXPECT_EQ(executed, "0 ");
            EXPECT_EQ(heldOutcome, held.m_outcome);
            EXPECT_EQ(m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
        }
    }
}

void HandleLifetimeScenarios::RunsEndCleanly(const std::vector<std::string>& in_command, int in_runs)
{
    // A run ends with a thread inside a call, whose objects the driver leaves alive: what is
    // still allocated then is no leak of the program's.
    const std::vector<std::string> environment = EnvironmentWith({}, "detect_leaks=0");
    std::map<std::string, int> ends;
    std::map<std::string, int> expected;
    std::string firstReport;
    for (const char* calls : {"connect", "execute", "fetch", "info", "diagnostics", "disconnect"})
    {
        std::vector<std::string> command = in_command;
        command.push_back(calls);
        for (int run = 0; run < in_runs; ++run)
        {
            const ProgramRun ended = RunProgram(command, environment, std::chrono::seconds(30));
            const std::string end = ended.End();
            ++ends[std::string(calls) + ": " + end];
            if (end != "clean" && firstReport.empty())
            {
                firstReport = calls + (": " + ended.output.substr(0, 4000));
            }
        }
        expected[std::string(calls) + ": clean"] = in_runs;
    }
    EXPECT_EQ(ends, expected) << firstReport;
}

void HandleLifetimeScenarios::HoldNext(const std::string& in_regex, double in_seconds, const std::string& in_probe)
{
    ASSERT_EQ(m_server.Control("POST", "/faults/clear", "{}").status, 200);
    const std::string probe = in_probe.empty() ? std::string() : R"(,"probe":")" + in_probe + "\"";
    ASSERT_EQ(m_server
                  .Control("POST", "/faults",
                           R"({"method":"POST","stmt_regex":")" + in_regex + "\"" + probe
                               + R"(,"delay":)" + std::to_string(in_seconds) + "}")
                  .status,
              200);
}

bool HandleLifetimeScenarios::WaitUntilHeld()
{
    const Clock::time_point deadline = Clock::now() + BOUND;
    while (m_server.Control("GET", "/faults").body.find("\"times_left\": 0") == std::string::npos)
    {
        if (Clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool HandleLifetimeScenarios::WaitUntilEndedUncollected(const std::string& in_text)
{
    const Clock::time_point deadline = Clock::now() + BOUND;
    while (!IsAnswered(in_text) && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Time for the driver to read the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return IsAnswered(in_text);
}

bool HandleLifetimeScenarios::IsAnswered(const std::string& in_text)
{
    const std::string log = m_server.Control("GET", "/log?body_limit=0").body;
    const size_t entry = log.find("\"stmt\": \"" + in_text + "\"");
    const std::string status = "\"status\": ";
    const size_t at = entry == std::string::npos ? entry : log.find(status, entry);
    return at != std::string::npos && log.compare(at + status.size(), 4, "null") != 0;
}

} // namespace Test
} // namespace Pelta
