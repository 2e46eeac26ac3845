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
/// connection's frame) is part of the same call. Every call makes one: what it does is inline.
///
/// An asynchronous call is one call from its start to its collection, on whichever thread it
/// runs: its number comes from DiagManager::BeginCall when the task is made, the worker that runs
/// it and the call that collects it resume it by that number, and it ends when the task goes
/// (DiagManager::EndCall), so that its records are its own until its caller has read them.
class CallOutcome
{
public:
    explicit CallOutcome(DiagManager& io_diagnostics) : CallOutcome(io_diagnostics, 0) {}

    /// The frame of the call numbered in_number (0 for a new call), which began elsewhere and
    /// does not end with this frame.
    CallOutcome(DiagManager& io_diagnostics, uint64_t in_number)
        : m_diagnostics(io_diagnostics),
          m_outer(s_innermost),
          m_owner(FindFrom(s_innermost, io_diagnostics)),
          m_number(in_number),
          m_isResumed(in_number != 0)
    {
        if (m_owner == nullptr)
        {
            m_owner = this;
            s_innermost = this;
        }
    }

    ~CallOutcome()
    {
        if (m_owner == this)
        {
            s_innermost = m_outer;
            if (m_number != 0 && !m_isResumed)
            {
                EndCall();
            }
        }
    }

    CallOutcome(const CallOutcome&) = delete;
    CallOutcome& operator=(const CallOutcome&) = delete;

    /// SQL_SUCCESS_WITH_INFO for SQL_SUCCESS when the call posted a warning; otherwise in_result.
    SQLRETURN WithWarnings(SQLRETURN in_result) const
    {
        return in_result == SQL_SUCCESS && m_owner->m_hasWarning ? SQLRETURN(SQL_SUCCESS_WITH_INFO) : in_result;
    }

    /// SQL_ERROR when the calling thread's call on in_diagnostics posted an error there;
    /// otherwise in_result.
    static SQLRETURN UnlessError(const DiagManager& in_diagnostics, SQLRETURN in_result);

private:
    friend class DiagManager;

    /// The first of the frames from in_frame outwards made for in_diagnostics, or null.
    static CallOutcome* FindFrom(CallOutcome* in_frame, const DiagManager& in_diagnostics)
    {
        while (in_frame != nullptr && &in_frame->m_diagnostics != &in_diagnostics)
        {
            in_frame = in_frame->m_outer;
        }
        return in_frame;
    }

    /// The calling thread's call on in_diagnostics (the outermost frame of it), or null.
    static CallOutcome* Find(const DiagManager& in_diagnostics) { return FindFrom(s_innermost, in_diagnostics); }

    /// The number that marks the call's records, given at its first post.
    uint64_t GetNumber();

    /// A number no call has had.
    static uint64_t NewNumber();

    /// Tells the diagnostics that the call, which posted there, has ended.
    void EndCall();

    // The innermost frame of the calling thread. Every call reads and writes it: the
    // initial-exec model makes that a plain access (see CallBegun).
    __attribute__((tls_model("initial-exec"))) static thread_local CallOutcome* s_innermost;

    DiagManager& m_diagnostics;
    /// The thread's frame made before this one, for any handle.
    CallOutcome* m_outer;
    /// This frame, or the outer one of the same call.
    CallOutcome* m_owner;
    uint64_t m_number;
    /// Whether the call began elsewhere (a task's): its end is not this frame's.
    const bool m_isResumed;
    bool m_hasError = false;
    bool m_hasWarning = false;
};

} // namespace ODBC
} // namespace Orvik
