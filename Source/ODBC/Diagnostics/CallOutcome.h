#pragma once

#include <sql.h>

#include <cstdint>

namespace Orvik {
namespace ODBC {

class DiagManager;

/// What one call posted on its handle's diagnostics: made by the call's frame, on the thread that
/// runs the call, for as long as the call may post. The call's return code comes from what it
/// posted itself, never from the records that another call on the same handle posts or leaves
/// beside it (an allocation on a connection that a connect holds, say); and the records of a call
/// that is still running survive the Clear of a call that begins beside it (DiagManager::Clear).
/// A frame made within another for the same diagnostics (a statement's execution within its
/// connection's frame) is part of the same call.
class CallOutcome
{
public:
    explicit CallOutcome(DiagManager& io_diagnostics);
    ~CallOutcome();

    CallOutcome(const CallOutcome&) = delete;
    CallOutcome& operator=(const CallOutcome&) = delete;

    /// SQL_SUCCESS_WITH_INFO for SQL_SUCCESS when the calling thread's call on in_diagnostics
    /// posted a warning there; otherwise in_result.
    static SQLRETURN WithWarnings(const DiagManager& in_diagnostics, SQLRETURN in_result);

    /// SQL_ERROR when the calling thread's call on in_diagnostics posted an error there;
    /// otherwise in_result.
    static SQLRETURN UnlessError(const DiagManager& in_diagnostics, SQLRETURN in_result);

private:
    friend class DiagManager;

    /// The calling thread's call on in_diagnostics (the outermost frame of it), or null.
    static CallOutcome* Find(const DiagManager& in_diagnostics);

    /// The number that marks the call's records, given at its first post.
    uint64_t GetNumber();

    DiagManager& m_diagnostics;
    /// The thread's frame made before this one, for any handle.
    CallOutcome* m_outer;
    /// Whether this frame is part of a call an outer frame already counts.
    bool m_isInner;
    uint64_t m_number = 0;
    bool m_hasError = false;
    bool m_hasWarning = false;
};

} // namespace ODBC
} // namespace Orvik
