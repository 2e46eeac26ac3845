#pragma once

#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Dispatch/WideOutputString.h"
#include "ODBC/Handles/ODBCHandle.h"
#include "Support/CriticalSectionLock.h"

#include <sql.h>

#include <cstdint>
#include <optional>

namespace Orvik {

namespace Support {
class ErrorException;
}

namespace ODBC {

class Connection;
class Descriptor;
class DiagManager;
class Statement;

/// Holds a handle as one of its calls does, for what an entry point does around a member of the
/// handle: an ANSI form converting the member's outputs, or the posting of a failure that
/// escaped the call. The call is counted on a statement or connection, as the handle's frames
/// count theirs, and the handle's call lock is held, both for the hold's whole life (the member's
/// count is the hold's, and it takes the lock again, as its holder may), so that neither a call
/// on another thread nor a cancel that finds no call begins between the member's end and what is
/// posted after it; a post also takes the lock under which a connection's calls clear their
/// diagnostics, which a call that skips the connection-wide lock takes alone. What is posted so
/// lands in this call's records only, and no other call clears it or reports it as its own: the
/// hold is the call's frame on the handle's diagnostics (CallOutcome), which the member's frame
/// joins, so that the records posted after the member's end, while the hold converts its outputs,
/// are a running call's until the hold ends.
class CallHold
{
public:
    /// Counts the call; the statement lock, and the cancel lock for posts.
    explicit CallHold(Statement& io_statement);

    /// Counts the call; the connection-wide lock, and the cancel lock for posts.
    explicit CallHold(Connection& io_connection);

    /// The descriptor's lock for both.
    explicit CallHold(Descriptor& io_descriptor);

    CallHold(const CallHold&) = delete;
    CallHold& operator=(const CallHold&) = delete;

    /// WideOutputString::Deliver, its warning posted on the handle's diagnostics; then the step
    /// "OutputConverted", at which a host may hold the call before it returns.
    template <typename Length>
    SQLRETURN Deliver(WideOutputString& io_output,
                      SQLRETURN in_result,
                      SQLPOINTER out_buffer,
                      int64_t in_bufferLength,
                      Length* io_length)
    {
        SQLRETURN result = SQL_ERROR;
        {
            Support::CriticalSectionLock post(m_postLock);
            result = io_output.Deliver(in_result, out_buffer, in_bufferLength, io_length, m_diagnostics);
        }
        ReportConverted();
        return result;
    }

    /// Makes in_exception the handle's one record.
    void PostOnly(const Support::ErrorException& in_exception);

private:
    static void ReportConverted();

    CallHold(ODBCHandle* io_counted,
             Support::CriticalSection& io_callLock,
             Support::CriticalSection& io_postLock,
             DiagManager& io_diagnostics);

    /// The call's count on its handle, when it has one, from before the hold waits for its lock.
    class Count
    {
    public:
        explicit Count(ODBCHandle* io_handle);

    private:
        std::optional<ODBCHandle::CountedCall> m_counted;
    };

    Count m_count;
    Support::CriticalSectionLock m_hold;
    Support::CriticalSection& m_postLock;
    DiagManager& m_diagnostics;
    const CallOutcome m_outcome;
};

} // namespace ODBC
} // namespace Orvik
