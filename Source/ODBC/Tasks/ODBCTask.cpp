#include "ODBC/Tasks/ODBCTask.h"

#include "DSI/DSILog.h"
#include "ODBC/Diagnostics/CallBegun.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Handles/ODBCHandle.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"
#include "Support/SqlState.h"

#include <cstring>
#include <new>

namespace Orvik {
namespace ODBC {

using namespace Support;

ODBCTask::ODBCTask(DiagManager& io_ownerDiagnostics, const char* in_className)
    : m_ownerDiagnostics(io_ownerDiagnostics),
      m_callNumber(io_ownerDiagnostics.BeginCall()),
      m_begun(CallBegun::Current()),
      m_className(in_className)
{
}

ODBCTask::~ODBCTask()
{
    m_ownerDiagnostics.EndCall(m_callNumber);
}

namespace {

// The handle whose task the thread runs, if any.
thread_local const ODBCHandle* t_taskOwner = nullptr;

} // namespace

bool ODBCTask::IsRunningFor(const ODBCHandle& in_handle)
{
    return t_taskOwner == &in_handle;
}

void ODBCTask::Run()
{
    t_taskOwner = m_ownerHandle;
    m_outcome = RunCall();
    t_taskOwner = nullptr;
}

void ODBCTask::Finish()
{
    // The task stays a call on its handle, a cancelable one too, until a call collects it: a
    // cancel that comes once it is done is too late and leaves its outcome as it is.
    SetResult(m_outcome);
}

SQLRETURN ODBCTask::RunCall()
{
    // The call that started the task goes on here: what the error paths post is its too.
    const CallBegun begun(m_begun);
    const CallOutcome outcome(m_ownerDiagnostics, m_callNumber);
    try
    {
        // The call's count began with the task: a cancel since then reached it.
        const ODBCHandle::TaskCall call(m_ownerHandle);
        return Call();
    }
    catch (const ErrorException& e)
    {
        HandleRunException(e);
    }
    catch (const std::bad_alloc&)
    {
        HandleRunError(DIAG_MEMORY_ALLOCATION_ERROR, u"MemAllocErr");
    }
    catch (...)
    {
        HandleRunError(DIAG_GENERAL_ERROR, u"GenErr");
    }
    return SQL_ERROR;
}

SQLRETURN ODBCTask::GetResult()
{
    CriticalSectionLock lock(m_lock);
    return m_result;
}

bool ODBCTask::IsDone()
{
    CriticalSectionLock lock(m_lock);
    return m_isDone;
}

void ODBCTask::SetResult(SQLRETURN in_result)
{
    CriticalSectionLock lock(m_lock);
    m_result = in_result;
    m_isDone = true;
    m_lock.WakeAll();
}

void ODBCTask::WaitUntilDone()
{
    CriticalSectionLock lock(m_lock);
    while (!m_isDone)
    {
        m_lock.Sleep();
    }
}

bool ODBCTask::IsOf(const char* in_taskName) const
{
    return std::strcmp(m_className, in_taskName) == 0;
}

bool ODBCTask::HasOutputs(SQLRETURN in_result)
{
    return in_result == SQL_SUCCESS || in_result == SQL_SUCCESS_WITH_INFO || in_result == SQL_NEED_DATA;
}

SQLRETURN ODBCTask::PostTruncation(SQLRETURN in_result)
{
    // A text the call already cut into the task's buffer is one truncation, reported once.
    if (!m_ownerDiagnostics.HasCallRecordWithState(SqlState("01004")))
    {
        m_ownerDiagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"StrRightTruncWarn", -1,
                                       -1);
    }
    return in_result == SQL_SUCCESS ? SQL_SUCCESS_WITH_INFO : in_result;
}

void ODBCTask::HandleRunException(const ErrorException& in_exception)
{
    try
    {
        if (DSI::DSILog* log = Driver::GetDriver().GetLog())
        {
            log->LogErrorException("", m_className, "Run", in_exception);
        }
        m_ownerDiagnostics.Clear();
        m_ownerDiagnostics.PostError(in_exception);
    }
    catch (...)
    {
        // The result is SQL_ERROR all the same.
    }
}

void ODBCTask::HandleRunError(DiagState in_state, const orvik_wstring& in_messageKey)
{
    try
    {
        HandleRunException(ErrorException(in_state, ODBC_COMPONENT_ID, in_messageKey, -1, -1));
    }
    catch (...)
    {
        // Making the exception failed: nothing can be posted, the result is SQL_ERROR.
    }
}

} // namespace ODBC
} // namespace Orvik
