/*
 * Exercises Dispatcher::Dispatch on a connection handle, with a Probe as the argument record whose
 * callbacks count which of the call, make-task and collect paths the dispatcher took. The three
 * Operations tables share every callback except the task maker and the predicate that says whether
 * the pending task belongs to this function. With asynchronous mode off, or with no task maker,
 * the call runs at once. Otherwise a task is queued on the fixture's ThreadPool, reported as
 * SQL_STILL_EXECUTING while pending, and collected only through the function whose predicate
 * matches. The fixture holds a pool reference from construction to destruction.
 */
#include "ODBC/Dispatch/CInterface.h"
#include "ODBC/Dispatch/Dispatcher.h"
#include "ODBC/Threads/ThreadPool.h"
#include "Support/ErrorException.h"
#include "Support/ProductException.h"
#include "Support/ThreadUtils.h"

#include "EntryTest.h"
#include "TestTasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Testing::FunctionTask;
using Orvik::Testing::Gate;
using Orvik::Testing::Outcome;
using Orvik::Testing::ToHandle;

namespace {

/// What one call hands the dispatcher as its argument record: what its call and its task do,
/// and counts of what the dispatcher asked of it.
struct Probe
{
    // m_call is the direct path's result and m_taskCall runs on the pool's worker; m_onMakeTask
    // runs inside MakeProbeTask before the task is built, so a throw there makes task creation
    // fail.
    std::function<SQLRETURN()> m_call = [] { return SQL_SUCCESS; };
    std::function<SQLRETURN()> m_taskCall = [] { return SQL_SUCCESS; };
    std::function<void()> m_onMakeTask = [] {};
    // Tests tell which path the dispatcher took by which counters moved; a sum of zero over all
    // three means none of the probe's callbacks ran.
    int m_calls = 0;
    int m_tasksMade = 0;
    int m_collects = 0;
};

// Every Dispatch in this file passes &probe as io_args, which this cast relies on.
Probe& ProbeOf(void* io_args)
{
    return *static_cast<Probe*>(io_args);
}

HandleEntry EnterConnection(SQLHANDLE in_handle, const char* in_functionName)
{
    return CInterface::EnterConnection(in_handle, in_functionName);
}

// Casts to Connection, matching the CONNECTION kind that every table below declares.
ODBCHandle& ConnectionOf(void* io_object)
{
    return *static_cast<Connection*>(io_object);
}

DiagManager& DiagnosticsOf(ODBCHandle& io_handle)
{
    return static_cast<Connection&>(io_handle).GetDiagManager();
}

SQLRETURN CallProbe(ODBCHandle&, void* io_args)
{
    ++ProbeOf(io_args).m_calls;
    return ProbeOf(io_args).m_call();
}

// Binds the task to the connection's DiagManager so the records it posts on the worker land on the
// handle the test reads.
std::unique_ptr<ODBCTask> MakeProbeTask(ODBCHandle& io_handle, void* io_args)
{
    Probe& probe = ProbeOf(io_args);
    ++probe.m_tasksMade;
    probe.m_onMakeTask();
    return std::make_unique<FunctionTask>(DiagnosticsOf(io_handle), probe.m_taskCall);
}

// Hands back the task's stored result, so a collected call reports what m_taskCall returned.
SQLRETURN CollectProbe(ODBCTask& io_task, void* io_args)
{
    ++ProbeOf(io_args).m_collects;
    return io_task.GetResult();
}

// FunctionTask is the name of the probe's tasks.
bool IsFunctionTask(const ODBCTask& in_task)
{
    return in_task.IsOf("FunctionTask");
}

// Matches a name no probe task carries, so ANOTHER_FUNCTION never owns the pending task even
// though it could start one.
bool IsAnotherTask(const ODBCTask& in_task)
{
    return in_task.IsOf("AnotherTask");
}

// Owns no task, so NEVER_A_TASK meets any pending task as another function's.
bool IsNoTask(const ODBCTask&)
{
    return false;
}

// The only table whose predicate recognizes the probe's tasks; Dispatch uses it by default.
const Dispatcher::Operations MAY_RUN_AS_TASK = {
    Dispatcher::HandleKind::CONNECTION, &EnterConnection, &ConnectionOf, &DiagnosticsOf, &CallProbe, &MakeProbeTask,
    &CollectProbe, &IsFunctionTask,
};

const Dispatcher::Operations ANOTHER_FUNCTION = {
    Dispatcher::HandleKind::CONNECTION, &EnterConnection, &ConnectionOf, &DiagnosticsOf, &CallProbe, &MakeProbeTask,
    &CollectProbe, &IsAnotherTask,
};

// A null task maker: even with asynchronous mode on, this function's call runs directly.
const Dispatcher::Operations NEVER_A_TASK = {
    Dispatcher::HandleKind::CONNECTION, &EnterConnection, &ConnectionOf, &DiagnosticsOf, &CallProbe, nullptr,
    &CollectProbe, &IsNoTask,
};

// A thread factory that always throws, so a pool built with it cannot start the worker a queued
// task needs.
std::thread RefuseToStart(ThreadUtils::ThreadFunction, void*)
{
    throw ProductException(u"ThreadCreationFailed");
}

class DispatcherTest : public Orvik::Testing::HandleTest
{
protected:
    // The matching Release in the destructor keeps the pool's reference count balanced across each
    // test.
    DispatcherTest() { m_pool.AddRef(); }

    ~DispatcherTest() override { m_pool.Release(); }

    SQLRETURN Dispatch(Probe& io_probe, const Dispatcher::Operations& in_operations = MAY_RUN_AS_TASK)
    {
        // Every dispatch from the fixture goes to its own connection handle and pool under the
        // name "SQLTest".
        return Dispatcher::Dispatch("SQLTest", m_connectionHandle, &io_probe, in_operations, m_pool);
    }

    /// The result and the SQLSTATEs of the connection's records.
    std::string Records(SQLRETURN in_result) { return Outcome(in_result, m_connection->GetDiagManager()); }

    void PostWarning()
    {
        // The warning posted before a dispatch shows whether the dispatcher kept or cleared
        // earlier records.
        m_connection->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
    }

    /// Waits until the pending task has run; the test is the only caller of the dispatcher.
    void WaitForPendingTask() { m_connection->GetPendingTask()->WaitUntilDone(); }

    ThreadPool m_pool;
};

TEST_F(DispatcherTest, AnUnknownHandleIsReportedAndNothingElseHappens)
{
    PostWarning();
    Probe probe;
    // 987654 is not a handle the fixture made, so the dispatcher stops at handle lookup.
    EXPECT_EQ(SQL_INVALID_HANDLE, Dispatcher::Dispatch("SQLTest", ToHandle(987654), &probe, MAY_RUN_AS_TASK, m_pool));
    EXPECT_EQ(0, probe.m_calls + probe.m_tasksMade + probe.m_collects);
    // Records(0) only reads the records: the warning posted first is still there.
    EXPECT_EQ("0 01000", Records(0));
}

TEST_F(DispatcherTest, WithoutAsynchronousModeTheCallRunsAtOnceWithItsOwnResult)
{
    PostWarning();
    Probe probe;
    probe.m_call = [] { return SQL_NEED_DATA; };
    // The call clears the diagnostics itself when it wants to; the dispatcher leaves them.
    EXPECT_EQ("99 01000", Records(Dispatch(probe)));
    EXPECT_EQ(1, probe.m_calls);
    EXPECT_EQ(0, probe.m_tasksMade);
}

TEST_F(DispatcherTest, ATaskIsReportedWhileItRunsThenCollectedWithItsRecords)
{
    m_connection->SetAsyncEnabled(true);
    PostWarning();
    Gate gate;
    Probe starter;
    // The gate holds the task on the worker until opened, so the next two dispatches see it still
    // pending.
    starter.m_taskCall = [&] {
        gate.Wait();
        m_connection->GetDiagManager().PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID,
                                                   u"StrRightTruncWarn", -1, -1);
        return SQL_SUCCESS_WITH_INFO;
    };
    // "2" is SQL_STILL_EXECUTING with no records: starting the task cleared the earlier warning.
    EXPECT_EQ("2", Records(Dispatch(starter)));
    EXPECT_EQ(1, starter.m_tasksMade);
    EXPECT_EQ(0, starter.m_calls);

    // Polling looks at nothing of the call: another record does the same.
    Probe poller;
    EXPECT_EQ("2", Records(Dispatch(poller)));
    EXPECT_EQ(0, poller.m_calls + poller.m_tasksMade + poller.m_collects);

    gate.Open();
    // Waiting first keeps the collecting dispatch from racing the worker.
    WaitForPendingTask();
    Probe collector;
    // SQL_SUCCESS_WITH_INFO with the truncation warning the task posted on the worker.
    EXPECT_EQ("1 01004", Records(Dispatch(collector)));
    EXPECT_EQ(1, collector.m_collects);
    EXPECT_EQ(nullptr, m_connection->GetPendingTask());

    // The next call starts afresh.
    Probe next;
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch(next));
    EXPECT_EQ(1, next.m_tasksMade);
    WaitForPendingTask();
    // The same probe dispatched again collects the task it started, now SQL_SUCCESS.
    EXPECT_EQ(SQL_SUCCESS, Dispatch(next));
}

// Any other function, whether it may run as a task or never does, meets a call that is still the
// handle's: it is refused beside that call's records, and only the function that started the
// task collects it.
TEST_F(DispatcherTest, OnlyTheFunctionThatStartedATaskCollectsIt)
{
    m_connection->SetAsyncEnabled(true);
    Probe direct;
    direct.m_call = [] { return SQL_SUCCESS_WITH_INFO; };
    // NEVER_A_TASK runs directly although asynchronous mode is on.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch(direct, NEVER_A_TASK));
    EXPECT_EQ(1, direct.m_calls);

    Probe starter;
    starter.m_taskCall = [&] {
        m_connection->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
        return SQL_NO_DATA;
    };
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch(starter));
    WaitForPendingTask();
    Probe other;
    for (const Dispatcher::Operations* operations : {&NEVER_A_TASK, &ANOTHER_FUNCTION})
    {
        // Each refusal is SQL_ERROR with HY010 placed beside the pending call's 01000 record, and
        // the loop checks both tables.
        EXPECT_EQ("-1 HY010 01000", Records(Dispatch(other, *operations)));
    }
    EXPECT_EQ(0, other.m_calls + other.m_tasksMade + other.m_collects);
    // Refusals leave the task pending for its own function.
    EXPECT_NE(nullptr, m_connection->GetPendingTask());
    // Collected, the task's own records are the call's.
    EXPECT_EQ("100 01000", Records(Dispatch(starter)));
    EXPECT_EQ(1, starter.m_collects);
    EXPECT_EQ(nullptr, m_connection->GetPendingTask());
}

TEST_F(DispatcherTest, WhatEscapesTheCallBecomesTheHandlesOnlyRecord)
{
    const struct
    {
        std::function<SQLRETURN()> m_call;
        std::string m_expected;
    } cases[] = {
        { []() -> SQLRETURN { throw ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, u"InvalidAttrVal", -1, -1); },
          "-1 HY024" },
        { []() -> SQLRETURN { throw std::bad_alloc(); }, "-1 HY001" },
        { []() -> SQLRETURN { throw 42; }, "-1 HY000" },
    };
    for (const auto& c : cases)
    {
        // Each expected string holds a single state, so the warning posted here is gone after
        // every failure.
        PostWarning();
        Probe probe;
        probe.m_call = c.m_call;
        // An ErrorException keeps its own state; bad_alloc maps to HY001 and any other thrown
        // value to HY000.
        EXPECT_EQ(c.m_expected, Records(Dispatch(probe)));
    }
}

TEST_F(DispatcherTest, ATaskThatCannotBeMadeOrQueuedLeavesNothingPending)
{
    m_connection->SetAsyncEnabled(true);
    PostWarning();
    Probe unconvertible;
    unconvertible.m_onMakeTask = [] {
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"InputStringToUnicodeConvErr", -1, -1);
    };
    // The earlier warning is gone and only the creation error remains.
    EXPECT_EQ("-1 HY000", Records(Dispatch(unconvertible)));
    EXPECT_EQ(nullptr, m_connection->GetPendingTask());

    ThreadPool refusing(&RefuseToStart);
    refusing.AddRef();
    Probe probe;
    bool hasRun = false;
    probe.m_taskCall = [&] {
        hasRun = true;
        return SQL_SUCCESS;
    };
    // Same handle and probe table, but a pool whose worker cannot start.
    EXPECT_EQ("-1 HY000", Records(Dispatcher::Dispatch("SQLTest", m_connectionHandle, &probe, MAY_RUN_AS_TASK, refusing)));
    EXPECT_EQ(nullptr, m_connection->GetPendingTask());
    refusing.Release();
    // Checked after Release, when the refusing pool has no reference left from this test.
    EXPECT_FALSE(hasRun);

    // The handle is not left waiting for a task that never runs.
    m_connection->SetAsyncEnabled(false);
    // With asynchronous mode off the same probe runs directly, so no pending state blocks the
    // handle.
    EXPECT_EQ(SQL_SUCCESS, Dispatch(probe));
    EXPECT_EQ(1, probe.m_calls);
}

} // namespace
