/*
 * Tests FunctionTask through the ODBCTask contract: GetResult reports SQL_STILL_EXECUTING and
 * IsDone is false until Finish, whatever Run did. Finish may come from another thread and releases
 * a caller blocked in WaitUntilDone. A call that returns keeps the records already on the owning
 * DiagManager, while a thrown value replaces them with a single record whose state depends on what
 * was thrown.
 */
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Tasks/ODBCTask.h"
#include "Support/ErrorException.h"
#include "Support/orvik_wstring.h"

#include "EntryTest.h"
#include "TestTasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <thread>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Testing::FunctionTask;

namespace {

class ODBCTaskTest : public Orvik::Testing::EntryTest
{
protected:
    /// The result and the SQLSTATEs of the owner's records after a run of in_call, which finds
    /// a warning already posted.
    std::string RunOutcome(std::function<SQLRETURN()> in_call)
    {
        // A standalone DiagManager with no owner object, enough for the task to post into.
        DiagManager diagnostics(nullptr, orvik_wstring(u""), orvik_wstring(u""));
        diagnostics.PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
        FunctionTask task(diagnostics, std::move(in_call));
        task.Run();
        // Run and Finish on the same thread, so the result is final when read.
        task.Finish();
        // The " not done" suffix appears only if Finish left IsDone false.
        return std::to_string(task.GetResult()) + (task.IsDone() ? "" : " not done")
            + Orvik::Testing::RecordStates(diagnostics);
    }
};

TEST_F(ODBCTaskTest, TheResultIsStillExecutingUntilTheTaskIsFinished)
{
    DiagManager diagnostics(nullptr, orvik_wstring(u""), orvik_wstring(u""));
    FunctionTask task(diagnostics, [] { return SQL_NEED_DATA; });
    EXPECT_EQ(SQL_STILL_EXECUTING, task.GetResult());
    EXPECT_FALSE(task.IsDone());
    task.Run();
    // Run keeps the outcome; the worker finishes the task once it counts itself idle.
    EXPECT_EQ(SQL_STILL_EXECUTING, task.GetResult());
    EXPECT_FALSE(task.IsDone());
    // The worker finishes while the main thread blocks in WaitUntilDone; join follows so the
    // thread ends before the task does.
    std::thread worker([&] { task.Finish(); });
    task.WaitUntilDone();
    EXPECT_EQ(SQL_NEED_DATA, task.GetResult());
    worker.join();
}

TEST_F(ODBCTaskTest, WhatTheCallRaisesBecomesTheOwnersOnlyRecord)
{
    // A returned value keeps the earlier 01000 warning, while every thrown case below leaves one
    // state.
    EXPECT_EQ("100 01000", RunOutcome([] { return SQL_NO_DATA; }));
    EXPECT_EQ("-1 HY024", RunOutcome([]() -> SQLRETURN {
                  throw ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, u"InvalidAttrVal", -1, -1);
              }));
    EXPECT_EQ("-1 HY001", RunOutcome([]() -> SQLRETURN { throw std::bad_alloc(); }));
    EXPECT_EQ("-1 HY000", RunOutcome([]() -> SQLRETURN { throw 42; }));
}

} // namespace
