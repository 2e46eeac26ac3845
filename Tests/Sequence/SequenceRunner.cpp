/*
 * Runs call sequences against the ODBC functions and returns a report of the first failure
 * together with the trace of calls made. Run builds its own pool: environment, connection,
 * statements 0 and 1, and descriptor 0. It then runs one call kind per step, chosen by a byte, and
 * tears everything down with checks. On a SequenceFailure it tears down unchecked. RunThreads
 * opens one shared pool through OpenShared, lets several threads run seeded sequences on it
 * through RunShared until a deadline, and frees it through CloseShared. ActiveRunners keeps every
 * live runner, so that a sanitizer death, an abort or the hang watcher can print each runner's
 * trace and current step.
 */
#include "Sequence/SequenceRunner.h"

#include "Sequence/SequenceCall.h"
#include "Sequence/SequenceCalls.h"
#include "Sequence/SequenceCatalogue.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// A sanitizer's runtime calls this back before it ends the process; weak, so that a build
// without one links.
extern "C" void __sanitizer_set_death_callback(void (*in_callback)(void)) __attribute__((weak));

namespace Pelta {
namespace Test {

namespace {

// Open indexes this with Below(3), so a zero byte picks SQL_OV_ODBC3_80.
constexpr SQLINTEGER VERSIONS[] = {SQL_OV_ODBC3_80, SQL_OV_ODBC3, SQL_OV_ODBC2};

#ifdef __SANITIZE_THREAD__
constexpr bool IS_THREAD_SANITIZER = true;
#else
constexpr bool IS_THREAD_SANITIZER = false;
#endif
/// How long the end of a sequence waits for an asynchronous call.
constexpr auto PENDING_LIMIT = std::chrono::seconds(10);

int64_t Now()
{
    // These steady-clock nanoseconds are stored in m_stepBegan. There 0 means no step is running,
    // and Watch skips such a runner.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Stays 0 until HangSeconds first reads the environment, unless SetHangLimit sets it first.
std::atomic<int> g_hangSeconds{0};

int HangSeconds()
{
    if (g_hangSeconds == 0)
    {
        const char* text = std::getenv("PELTA_SEQUENCE_HANG_SECONDS");
        // Read only while the value is 0. A missing, zero or negative value gives 60; for example
        // "-5" falls back to 60.
        g_hangSeconds = text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 60;
    }
    return g_hangSeconds;
}

/// Collects a pending asynchronous call of a slot; false when it does not end in time.
bool Collect(SequenceCall& io_call, int in_slot, bool in_isChecked)
{
    // Held by reference, so resetting it clears the slot's own pending call.
    std::optional<PendingCall>& pending = io_call.pool.statements[in_slot].pending;
    const auto end = std::chrono::steady_clock::now() + PENDING_LIMIT;
    // An empty pending call returns true at once, because there is nothing to collect.
    while (pending)
    {
        const SQLRETURN code = pending->repeat();
        if (code != SQL_STILL_EXECUTING)
        {
            if (in_isChecked)
            {
                const HandleArg statement = io_call.StatementOf(in_slot);
                // The final outcome is reported through Done under the original function's name.
                io_call.Done(pending->function.c_str(), statement, statement.name + " again", code);
            }
            pending.reset();
            return true;
        }
        // Tested after the repeat, so a call that ends just past the deadline still counts. On
        // false the slot keeps its pending call.
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

/// Calls in_call again while it returns SQL_STILL_EXECUTING, for at most PENDING_LIMIT.
SQLRETURN ToEnd(const std::function<SQLRETURN()>& in_call, SQLRETURN in_code)
{
    const auto end = std::chrono::steady_clock::now() + PENDING_LIMIT;
    SQLRETURN code = in_code;
    // in_code is the first call's result, so the loop repeats the call only while that result is
    // SQL_STILL_EXECUTING. After the deadline the last code is returned, which may still be
    // SQL_STILL_EXECUTING.
    while (code == SQL_STILL_EXECUTING && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        code = in_call();
    }
    return code;
}

/// Frees everything a sequence made, checking each call when in_isChecked (after a failure the
/// handles are freed as well as they can be).
void Teardown(SequenceCall& io_call, bool in_isChecked)
{
    SequencePool& pool = io_call.pool;
    const OdbcFunctions& odbc = io_call.odbc;
    // A connection's pending call first: it refuses whatever else the end does on the connection.
    for (int index = 0; index < SequencePool::CONNECTIONS; ++index)
    {
        // Teardown runs in order: connection pending calls, then statements, then descriptors,
        // then connections, and the environment last.
        std::optional<PendingCall>& pending = pool.connections[index].pending;
        if (!pending)
        {
            continue;
        }
        // When checked, CollectConnectionCall collects and checks the call. When unchecked, the
        // call is repeated until it ends or times out, and is then dropped.
        if (in_isChecked)
        {
            CollectConnectionCall(io_call, io_call.ConnectionAt(index), pending);
            continue;
        }
        // Passing SQL_STILL_EXECUTING as the first code makes ToEnd repeat the call at least once.
        ToEnd(pending->repeat, SQL_STILL_EXECUTING);
        pending.reset();
    }
    for (int slot = 0; slot < SequencePool::ALL_STATEMENTS; ++slot)
    {
        // A timed-out collection fails the sequence only in a checked teardown. Unchecked, the
        // statement is freed anyway.
        if (!Collect(io_call, slot, in_isChecked) && in_isChecked)
        {
            io_call.Fail("an asynchronous call did not end within 10 s");
        }
        const HandleArg statement = io_call.StatementOf(slot);
        if (statement.value == SQL_NULL_HANDLE)
        {
            continue;
        }
        const SQLRETURN code = odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement.value);
        if (in_isChecked)
        {
            io_call.Done("SQLFreeHandle", statement, "SQL_HANDLE_STMT, " + statement.name, code);
            // The statements' pending calls were collected above, so a checked free must return
            // exactly SQL_SUCCESS.
            if (code != SQL_SUCCESS)
            {
                io_call.Fail("a statement without a pending call was not freed");
            }
        }
        // Resetting the slot also drops its model and any pending call.
        pool.statements[slot] = StatementSlot();
    }
    for (SQLHANDLE& descriptor : pool.descriptors)
    {
        if (descriptor != SQL_NULL_HANDLE)
        {
            const SQLRETURN code = odbc.SQLFreeHandle(SQL_HANDLE_DESC, descriptor);
            if (in_isChecked)
            {
                io_call.Done("SQLFreeHandle", HandleArg{SQL_HANDLE_DESC, descriptor, Validity::VALID, -1, "D"},
                             "SQL_HANDLE_DESC, D", code);
            }
            descriptor = SQL_NULL_HANDLE;
        }
    }
    for (int index = 0; index < SequencePool::CONNECTIONS; ++index)
    {
        ConnectionSlot& slot = pool.connections[index];
        if (slot.handle == SQL_NULL_HANDLE)
        {
            continue;
        }
        const HandleArg connection = io_call.ConnectionAt(index);
        if (slot.isConnected)
        {
            // Autocommit may be off: what the sequence left uncommitted is rolled back. Both
            // may run asynchronously.
            const SQLHANDLE handle = slot.handle;
            auto rollback = [&odbc, handle] { return odbc.SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK); };
            // rollback() makes the first call and ToEnd repeats it while it is still executing.
            // Its outcome is not checked.
            ToEnd(rollback, rollback());
            if (in_isChecked)
            {
                DisconnectCall(io_call, index, true);
            }
            else
            {
                auto disconnect = [&odbc, handle] { return odbc.SQLDisconnect(handle); };
                ToEnd(disconnect, disconnect());
            }
            // Marked disconnected in both branches, whatever the disconnect returned.
            slot.isConnected = false;
        }
        // Freed with its result unchecked, even in a checked teardown.
        odbc.SQLFreeHandle(SQL_HANDLE_DBC, slot.handle);
        slot.handle = SQL_NULL_HANDLE;
    }
    if (pool.environment != SQL_NULL_HANDLE)
    {
        // Freed last, because ODBC refuses to free an environment that still has connections.
        const SQLRETURN code = odbc.SQLFreeHandle(SQL_HANDLE_ENV, pool.environment);
        if (in_isChecked && code != SQL_SUCCESS)
        {
            io_call.Fail("the environment was not freed at the end: " + CodeName(code));
        }
        pool.environment = SQL_NULL_HANDLE;
    }
}

/// Allocates the connection in_index of the environment and connects it.
void OpenConnection(SequenceCall& io_call, int in_index, bool in_isPlain)
{
    SequencePool& pool = io_call.pool;
    const HandleArg environment{SQL_HANDLE_ENV, pool.environment, Validity::VALID, -1, "E"};
    // Allocated straight into the slot, so Teardown frees it even when a later call fails.
    const SQLRETURN code = io_call.odbc.SQLAllocHandle(SQL_HANDLE_DBC, pool.environment, &pool.connections[in_index].handle);
    io_call.Done("SQLAllocHandle", environment, "SQL_HANDLE_DBC, E, &" + io_call.ConnectionAt(in_index).name, code);
    if (code != SQL_SUCCESS)
    {
        io_call.Fail("no connection handle");
    }
    // One input choice decides Connect's third argument. A zero byte gives false.
    const SQLRETURN connected = Connect(io_call, in_index, io_call.in.OneIn(2), in_isPlain);
    // SQL_SUCCESS_WITH_INFO also counts as connected.
    if (connected != SQL_SUCCESS && connected != SQL_SUCCESS_WITH_INFO)
    {
        io_call.Fail("no connection");
    }
}

/// Allocates the environment and the connection and connects; the version comes from the input
/// unless in_version names one.
void Open(SequenceCall& io_call, SQLINTEGER in_version)
{
    SequencePool& pool = io_call.pool;
    // A choice is drawn even when in_version is given, so the input is read the same way in both
    // cases.
    const uint32_t choice = io_call.in.Below(3);
    pool.version = in_version != 0 ? in_version : VERSIONS[choice];
    // Reported through Note rather than Done, because there is no handle yet to name as the call's
    // handle argument.
    SQLRETURN code = io_call.odbc.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &pool.environment);
    io_call.Note("SQLAllocHandle(SQL_HANDLE_ENV, null, &E) = " + CodeName(code));
    if (code != SQL_SUCCESS)
    {
        io_call.Fail("no environment");
    }
    const HandleArg environment{SQL_HANDLE_ENV, pool.environment, Validity::VALID, -1, "E"};
    // The version is passed in the pointer argument as an integer, as SQLSetEnvAttr takes integer
    // attributes.
    code = io_call.odbc.SQLSetEnvAttr(pool.environment, SQL_ATTR_ODBC_VERSION,
                                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(pool.version)), 0);
    const char* versionName = pool.version == SQL_OV_ODBC2 ? "SQL_OV_ODBC2" : pool.version == SQL_OV_ODBC3 ? "SQL_OV_ODBC3" : "SQL_OV_ODBC3_80";
    io_call.Done("SQLSetEnvAttr", environment, std::string("E, SQL_ATTR_ODBC_VERSION, ") + versionName, code);
    OpenConnection(io_call, 0, true);
}

} // namespace

/// The runners in the middle of a sequence, for the reports of a sanitizer or a hang.
struct ActiveRunners
{
    // A function-local static is built on first use, so it exists before any runner registers.
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }

    static std::vector<SequenceRunner*>& List()
    {
        static std::vector<SequenceRunner*> list;
        return list;
    }

    static void Print()
    {
        static std::atomic<bool> isPrinted{false};
        // Only the first caller prints. When Watch prints and then aborts, OnAbort's Print returns
        // at once.
        if (isPrinted.exchange(true))
        {
            return;
        }
        // Takes no lock, because Watch calls Print while holding Lock() and that mutex is not
        // recursive.
        for (const SequenceRunner* runner : List())
        {
            std::fprintf(stderr, "\nThe sequence %s had made these calls:\n", runner->m_label.c_str());
            size_t number = 0;
            for (const std::string& line : runner->m_trace)
            {
                std::fprintf(stderr, "  %zu %s\n", ++number, line.c_str());
            }
            std::fprintf(stderr, "and was in the step %s.\n", runner->m_stepName.load());
        }
        std::fflush(stderr);
    }

    static void OnDeath() { Print(); }

    /// An abort (UndefinedBehaviorSanitizer's, with abort_on_error) prints the calls first.
    static void OnAbort(int in_signal)
    {
        Print();
        // Restoring the default action and raising the signal again ends the process by the same
        // signal, after the print.
        std::signal(in_signal, SIG_DFL);
        std::raise(in_signal);
    }

    /// Ends the process when a step has run longer than the limit.
    static void Watch()
    {
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard<std::mutex> lock(Lock());
            for (const SequenceRunner* runner : List())
            {
                const int64_t began = runner->m_stepBegan;
                // The limit is multiplied in 64 bits, because 60 s is 60000000000 ns, more than an
                // int holds. A step begun 61 s ago ends the process.
                if (began != 0 && Now() - began > static_cast<int64_t>(HangSeconds()) * 1000000000)
                {
                    std::fprintf(stderr, "\nA call of the sequence %s has not returned for %d s.\n", runner->m_label.c_str(),
                                 HangSeconds());
                    Print();
                    std::abort();
                }
            }
        }
    }

    static void Add(SequenceRunner* in_runner)
    {
        static std::once_flag started;
        // The death callback, the abort handler and the watcher thread start with the first
        // runner, once per process.
        std::call_once(started, [] {
            // ThreadSanitizer dies holding locks that printing may need: its report names the
            // code, and the threads' calls are not printed.
            if (__sanitizer_set_death_callback != nullptr && !IS_THREAD_SANITIZER)
            {
                __sanitizer_set_death_callback(&OnDeath);
            }
            std::signal(SIGABRT, &OnAbort);
            // Detached, so it polls for the life of the process.
            std::thread(&Watch).detach();
        });
        std::lock_guard<std::mutex> lock(Lock());
        List().push_back(in_runner);
    }

    static void Remove(SequenceRunner* in_runner)
    {
        std::lock_guard<std::mutex> lock(Lock());
        // Erase-remove takes this runner out, so Print and Watch no longer read it once it is
        // destroyed.
        List().erase(std::remove(List().begin(), List().end(), in_runner), List().end());
    }
};

SequenceRunner::SequenceRunner(const OdbcFunctions& in_odbc, const SequenceStore& in_store)
    : m_odbc(in_odbc), m_store(in_store), m_isEchoed(std::getenv("PELTA_SEQUENCE_TRACE") != nullptr)
{
    ActiveRunners::Add(this);
}

SequenceRunner::~SequenceRunner()
{
    ActiveRunners::Remove(this);
}

void SequenceRunner::SetHangLimit(int in_seconds)
{
    // HangSeconds reads the environment only while this is 0, so a positive value here wins.
    // Setting 0 makes the environment variable be read again.
    g_hangSeconds = in_seconds;
}

void SequenceRunner::BeginStep(const char* in_name)
{
    m_stepName = in_name;
    // Watch measures this time against the hang limit.
    m_stepBegan = Now();
}

std::string SequenceRunner::Report(const std::string& in_failure) const
{
    std::string report = "The sequence " + m_label + " failed: " + in_failure + "\nIts calls:\n";
    size_t number = 0;
    for (const std::string& line : m_trace)
    {
        report += "  " + std::to_string(++number) + " " + line + "\n";
    }
    return report;
}

std::string SequenceRunner::Run(SequenceInput& io_input)
{
    {
        // Cleared under ActiveRunners' lock, because Watch holds that lock while printing this
        // trace.
        std::lock_guard<std::mutex> lock(ActiveRunners::Lock());
        m_trace.clear();
    }
    SequencePool pool;
    SequenceCall call(io_input, pool, m_odbc, m_store, false, m_trace);
    call.isEchoed = m_isEchoed;
    std::string failure;
    try
    {
        BeginStep("the start of the sequence");
        // Every sequence starts with the environment, connection 0, statements 0 and 1, and
        // descriptor 0. Statement 2 and descriptor 1 are left for the steps.
        Open(call, 0);
        AllocateStatementInto(call, 0);
        AllocateStatementInto(call, 1);
        AllocateDescriptorInto(call, 0, call.ConnectionAt(0));
        ShareDescriptorAtStart(call);
        while (io_input.BeginStep())
        {
            // The step's first byte picks its call kind. The second argument is true only in
            // RunShared.
            const CallKind& kind = CallOfByte(io_input.Byte(), false);
            BeginStep(kind.name);
            kind.run(call);
        }
        BeginStep("the end of the sequence");
        Teardown(call, true);
        // Checked only after a teardown that passed. A write past an arena buffer fails the
        // sequence through the same catch.
        const std::string written = pool.arena.Check(true);
        if (!written.empty())
        {
            call.Fail("written past the end of " + written);
        }
    }
    catch (const SequenceFailure& e)
    {
        failure = Report(e.what());
        // After a failure the unchecked teardown frees as much as it can.
        Teardown(call, false);
    }
    // 0 tells Watch that no step is running, so a finished runner is never reported as hung.
    m_stepBegan = 0;
    return failure;
}

std::string SequenceRunner::RunShared(SequencePool& io_pool, SequenceInput& io_input)
{
    {
        std::lock_guard<std::mutex> lock(ActiveRunners::Lock());
        m_trace.clear();
    }
    // Works on the caller's shared pool, with neither Open nor Teardown. Those handles are opened
    // and closed around the threads by RunThreads.
    SequenceCall call(io_input, io_pool, m_odbc, m_store, true, m_trace);
    call.isEchoed = m_isEchoed;
    std::string failure;
    try
    {
        while (io_input.BeginStep())
        {
            const CallKind& kind = CallOfByte(io_input.Byte(), true);
            BeginStep(kind.name);
            kind.run(call);
        }
    }
    catch (const SequenceFailure& e)
    {
        failure = Report(e.what());
    }
    m_stepBegan = 0;
    return failure;
}

std::string SequenceRunner::OpenShared(const OdbcFunctions& in_odbc, const SequenceStore& in_store, SequencePool& io_pool,
                                       SQLINTEGER in_version)
{
    std::vector<std::string> trace;
    // Seeded with the version and zero steps, so every run with the same version makes the same
    // choices in Open and OpenConnection.
    SequenceInput input(static_cast<uint64_t>(in_version), 0);
    SequenceCall call(input, io_pool, in_odbc, in_store, false, trace);
    try
    {
        Open(call, in_version);
        // Connection 1 and all four statement slots are opened here, including the fourth slot,
        // which belongs to connection 1 and which Run leaves empty.
        OpenConnection(call, 1, true);
        for (int slot = 0; slot < SequencePool::ALL_STATEMENTS; ++slot)
        {
            AllocateStatementInto(call, slot);
        }
        AllocateDescriptorInto(call, 0, call.ConnectionAt(0));
    }
    catch (const SequenceFailure& e)
    {
        // Only the failure's text is returned, without a trace.
        return e.what();
    }
    return std::string();
}

SequenceRunner::ThreadsOutcome SequenceRunner::RunThreads(const OdbcFunctions& in_odbc,
                                                          const SequenceStore& in_store,
                                                          SQLINTEGER in_version,
                                                          int in_threads,
                                                          size_t in_steps,
                                                          std::chrono::milliseconds in_duration)
{
    ThreadsOutcome outcome;
    SequencePool pool;
    const std::string opened = OpenShared(in_odbc, in_store, pool, in_version);
    if (!opened.empty())
    {
        outcome.failures.push_back("the shared handles were not opened: " + opened);
        return outcome;
    }
    const auto end = std::chrono::steady_clock::now() + in_duration;
    std::mutex lock;
    std::atomic<uint64_t> sequences{0};
    std::vector<std::thread> threads;
    for (uint64_t thread = 0; thread < static_cast<uint64_t>(in_threads); ++thread)
    {
        threads.emplace_back([&, thread] {
            SequenceRunner runner(in_odbc, in_store);
            for (uint64_t round = 0; std::chrono::steady_clock::now() < end; ++round)
            {
                // Thread t in round r uses seed (t+1)<<32|r. For example, thread 0 in round 5 uses
                // 4294967301, so no two threads share a seed.
                const uint64_t seed = (thread + 1) << 32 | round;
                SequenceInput input(seed, in_steps);
                runner.SetLabel("of thread " + std::to_string(thread) + ", seed " + std::to_string(seed));
                const std::string failure = runner.RunShared(pool, input);
                ++sequences;
                if (!failure.empty())
                {
                    std::lock_guard<std::mutex> guard(lock);
                    outcome.failures.push_back(failure);
                    // A thread stops at its first failure. The other threads go on until the
                    // deadline.
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Runs only after every thread has joined, so no sequence still uses the pool.
    const std::string closed = CloseShared(in_odbc, in_store, pool);
    if (!closed.empty())
    {
        outcome.failures.push_back("the shared handles were not closed: " + closed);
    }
    outcome.sequences = sequences;
    return outcome;
}

std::string SequenceRunner::CloseShared(const OdbcFunctions& in_odbc, const SequenceStore& in_store, SequencePool& io_pool)
{
    std::vector<std::string> trace;
    SequenceInput input(uint64_t{0}, 0);
    SequenceCall call(input, io_pool, in_odbc, in_store, false, trace);
    // Another thread's asynchronous call may be left uncollected; the disconnect frees what the
    // frees could not.
    for (StatementSlot& slot : io_pool.statements)
    {
        // Dropped without collecting, so the frees below and Teardown do not wait on another
        // thread's call.
        slot.pending.reset();
    }
    for (ConnectionSlot& slot : io_pool.connections)
    {
        slot.pending.reset();
    }
    try
    {
        for (int slot = 0; slot < SequencePool::ALL_STATEMENTS; ++slot)
        {
            const HandleArg statement = call.StatementOf(slot);
            if (statement.value != SQL_NULL_HANDLE)
            {
                // Freed unchecked, and the slot is cleared, so Teardown's statement loop skips it.
                in_odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement.value);
                io_pool.statements[slot] = StatementSlot();
            }
        }
        Teardown(call, false);
        // Checked only when Teardown did not throw.
        const std::string written = io_pool.arena.Check(true);
        if (!written.empty())
        {
            call.Fail("written past the end of " + written);
        }
    }
    catch (const SequenceFailure& e)
    {
        return e.what();
    }
    return std::string();
}

} // namespace Test
} // namespace Pelta
