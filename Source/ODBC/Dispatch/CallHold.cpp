/*
 * Builds each kind of CallHold from a handle's own locks and diagnostics, and posts on those
 * diagnostics under the post lock.
 */
#include "ODBC/Dispatch/CallHold.h"

#include "ODBC/Descriptors/Descriptor.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/StepHook.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Statement.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

CallHold::CallHold(Statement& io_statement)
    : CallHold(&io_statement, io_statement.GetStatementLock(), io_statement.GetCancelLock(),
               io_statement.GetDiagManager())
{
}

CallHold::CallHold(Connection& io_connection)
    : CallHold(&io_connection, io_connection.GetConnectionLock(), io_connection.GetCancelLock(),
               io_connection.GetDiagManager())
{
}

// A descriptor is not counted, and its single lock serves as both the call lock and the post lock.
CallHold::CallHold(Descriptor& io_descriptor)
    : CallHold(nullptr, io_descriptor.GetLock(), io_descriptor.GetLock(), io_descriptor.GetDiagManager())
{
}

// Members are built in declaration order. The call is counted first, then the call lock is taken,
// and only then is the CallOutcome frame opened on the diagnostics.
CallHold::CallHold(ODBCHandle* io_counted,
                   CriticalSection& io_callLock,
                   CriticalSection& io_postLock,
                   DiagManager& io_diagnostics)
    : m_count(io_counted),
      m_hold(io_callLock),
      m_postLock(io_postLock),
      m_diagnostics(io_diagnostics),
      m_outcome(io_diagnostics)
{
}

CallHold::Count::Count(ODBCHandle* io_handle)
{
    // A null handle leaves the optional empty, so nothing is counted.
    if (io_handle != nullptr)
    {
        m_counted.emplace(*io_handle);
    }
}

void CallHold::ReportConverted()
{
    StepHook::ReportStep("OutputConverted");
}

void CallHold::PostOnly(const ErrorException& in_exception)
{
    // Clearing and posting happen under one post lock, so no post made under that lock can land
    // between them.
    CriticalSectionLock post(m_postLock);
    m_diagnostics.Clear();
    m_diagnostics.PostError(in_exception);
}

} // namespace ODBC
} // namespace Orvik
