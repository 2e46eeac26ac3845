#pragma once

#include "ODBC/Threads/ConditionVariable.h"
#include "ODBC/Threads/ITask.h"
#include "Support/DiagState.h"

#include <sql.h>

#include <cstdint>

namespace Orvik {

namespace Support {
class ErrorException;
class orvik_wstring;
} // namespace Support

namespace ODBC {

class DiagManager;
class ODBCHandle;

/// One ODBC call captured to run on a worker of the pool: the handle that started it keeps it
/// in its pending-task slot until a later call collects the result. The result reads
/// SQL_STILL_EXECUTING until the call has run; result and done flag change together under the
/// task's lock, which guards nothing else. Once done, the worker never touches the task again.
/// The call is one call on the owner's diagnostics from the task's making until it goes: the
/// records it posts on the worker, and those its collection posts, are a running call's, which
/// no other call's Clear drops.
class ODBCTask : public ITask
{
public:
    ~ODBCTask() override;

    ODBCTask(const ODBCTask&) = delete;
    ODBCTask& operator=(const ODBCTask&) = delete;

    /// Makes the call and keeps its result. What the call raises becomes the one record of the
    /// owner's diagnostics (an ErrorException as it is, exhausted memory as "MemAllocErr",
    /// anything else as "GenErr"), logged under the task's class name, and the result SQL_ERROR.
    /// The result stays unseen until Finish.
    void Run() final;

    /// Stores the result Run kept and marks the task done.
    void Finish() final;

    /// The result, SQL_STILL_EXECUTING until the call has run.
    SQLRETURN GetResult();

    bool IsDone();

    /// Stores the outcome and marks the task done.
    void SetResult(SQLRETURN in_result);

    /// Returns once the task is done: a handle going away waits for the call that works on it.
    void WaitUntilDone();

    /// The handle the task was started on: the call runs as its task (IsRunningFor).
    void SetOwnerHandle(ODBCHandle* io_owner) { m_ownerHandle = io_owner; }

    /// The number of the task's call on its owner's diagnostics (CallOutcome), which the call that
    /// collects it resumes.
    uint64_t GetCallNumber() const { return m_callNumber; }

    /// Whether the task is of the function whose tasks are named in_taskName, in either form
    /// (ANSI or wide): only that function collects it (Dispatcher::Operations::m_isOwnTask).
    bool IsOf(const char* in_taskName) const;

    /// Whether the calling thread runs a task of in_handle now: the call began when the task was
    /// started, and the handle's diagnostics were cleared then.
    static bool IsRunningFor(const ODBCHandle& in_handle);

protected:
    /// A task of the handle whose diagnostics are io_ownerDiagnostics; in_className (static text)
    /// names it in the log.
    ODBCTask(DiagManager& io_ownerDiagnostics, const char* in_className);

    /// The captured call, as the synchronous road makes it.
    virtual SQLRETURN Call() = 0;

    /// Whether a collected result lets outputs be copied: SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and
    /// SQL_NEED_DATA do.
    static bool HasOutputs(SQLRETURN in_result);

    /// Writes in_value to out_target unless it is null.
    template <typename T>
    static void CopyOutput(T* out_target, T in_value)
    {
        if (out_target != nullptr)
        {
            *out_target = in_value;
        }
    }

    /// Posts the warning 01004 "StrRightTruncWarn" on the owner's diagnostics unless the call
    /// posted one already; SQL_SUCCESS becomes SQL_SUCCESS_WITH_INFO. Called by the collecting
    /// call, which resumes the task's.
    SQLRETURN PostTruncation(SQLRETURN in_result);

private:
    /// The call with its error paths, as the call that started the task, on the worker.
    SQLRETURN RunCall();

    void HandleRunException(const Support::ErrorException& in_exception);
    void HandleRunError(Support::DiagState in_state, const Support::orvik_wstring& in_messageKey);

    DiagManager& m_ownerDiagnostics;
    const uint64_t m_callNumber;
    // When the call that started the task began (CallBegun): a refusal posted since then stays
    // when the task clears.
    const uint64_t m_begun;
    ODBCHandle* m_ownerHandle = nullptr;
    const char* m_className;
    ConditionVariable m_lock;
    // What Run returned, the worker's alone until Finish stores it as the result.
    SQLRETURN m_outcome = SQL_ERROR;
    SQLRETURN m_result = SQL_STILL_EXECUTING;
    bool m_isDone = false;
};

} // namespace ODBC
} // namespace Orvik
