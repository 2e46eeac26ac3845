#pragma once

#include "ODBC/Handles/HandleCalls.h"
#include "ODBC/Handles/HandleEntry.h"
#include "Support/CriticalSection.h"

#include <atomic>
#include <memory>

namespace Orvik {
namespace ODBC {

class ODBCTask;

/// The part that Connection and Statement share for dispatching and cancelling: the dispatch
/// lock, which the entry points hold for a whole synchronous call (the holding thread may take it
/// again; a statement that has asynchronous execution off and no task goes without it), the
/// asynchronous flag, which chooses between running a call at once and queueing it, the task
/// started on the handle and not yet collected, which is read and changed under the dispatch lock,
/// and the handle's own count of its calls with the lock its cancels take. The flag takes no
/// lock: the attribute stores set it under the handle's own lock, which a dispatched call takes
/// after the dispatch lock.
///
/// A call is counted from the lookup that found the handle by its value, on the registry's slot
/// of the handle (see HandleSlot), and a task counts as a call from its start until a later call
/// collects it: a handle is busy, and its free refused, exactly while its slot counts a call.
/// The handle's own count of its calls, which its cancel reads (HandleCalls), counts each call
/// once, from the outermost scope of the calling thread on the handle (CountedCall), and a task
/// from its start until it is collected, which is the call of the worker that runs it (TaskCall).
class ODBCHandle
{
    /// A call the calling thread makes on a handle, in the thread's list of them, innermost
    /// first, where the call's scopes find it by its handle.
    struct CallFrame
    {
        const ODBCHandle* m_handle = nullptr;
        HandleCalls::Ticket m_ticket = 0;
        const CallFrame* m_outer = nullptr;
    };

public:
    ODBCHandle(const ODBCHandle&) = delete;
    ODBCHandle& operator=(const ODBCHandle&) = delete;

    Support::CriticalSection& GetDispatchLock() { return m_dispatchLock; }

    void SetAsyncEnabled(bool in_isEnabled) { m_isAsyncEnabled.store(in_isEnabled); }
    bool IsAsyncEnabled() const { return m_isAsyncEnabled.load(); }

    /// The pending task, or null. The caller holds the dispatch lock.
    ODBCTask* GetPendingTask() { return m_pendingTask.get(); }

    /// Installs in_task, which then counts as a call on the handle's slot and in the handle's
    /// own count (EnterCall), until it is collected, or empties the slot (null), deleting the task
    /// it held and ending both counts (LeaveCall). The caller holds the dispatch lock and, to
    /// install a task, counts a call on the handle.
    void SetPendingTask(std::unique_ptr<ODBCTask> in_task);

    /// Whether the slot holds a task; read without the dispatch lock.
    bool HasPendingTask() const { return m_hasPendingTask.load(); }

    /// Whether a call is counted on the handle now (a call that came in by its value, or its
    /// task), for the frames that rely on it. A handle never registered counts nothing.
    bool IsCounted() const { return m_slot != nullptr && m_slot->IsEntered(); }

    /// Given by the registry once the handle is registered under the slot's current value.
    void AttachSlot(HandleSlot& io_slot)
    {
        m_slot = &io_slot;
        m_handleValue = io_slot.GetHandle();
    }

    /// The slot a free closes; null before the handle is registered.
    HandleSlot* GetSlot() { return m_slot; }

    /// Counts a call on the handle, which the caller keeps from being freed meanwhile, as the
    /// lookup by its value does; empty when the handle is not registered or its free killed it.
    HandleEntry Enter();

    /// A call on the handle begins and ends in the handle's own count of its calls (HandleCalls),
    /// which a cancel of the handle reads; the ticket tells whether a cancel reached the call.
    HandleCalls::Ticket EnterCall() { return m_calls.Enter(m_cancelLock); }
    void LeaveCall(HandleCalls::Ticket in_ticket)
    {
        m_calls.Leave(in_ticket, m_cancelLock, [this] { ForgetCancel(); });
    }

    /// The lock a cancel of the handle takes (SQLCancel, SQLCancelHandle), which also orders the
    /// posts of a CallHold, and under which a connection's calls clear their diagnostics.
    Support::CriticalSection& GetCancelLock() { return m_cancelLock; }

    /// The ticket of the call that the calling thread makes on the handle (see CountedCall and
    /// TaskCall), or null when it makes none: the cancel's own thread, or a caller outside the
    /// handle's frames.
    const HandleCalls::Ticket* FindOwnCall() const
    {
        const CallFrame* frame = Find(t_innermostCall, this);
        return frame != nullptr ? &frame->m_ticket : nullptr;
    }

    /// Counts a call on the handle for its scope, whichever way it began: an entry point's
    /// frame, a dispatcher's, an ANSI form's hold, the handle's own frame, or a connection's call
    /// on its statement. The outermost such scope of the calling thread on the handle counts the
    /// call, from before it waits for any lock to its very end; the scopes within it are the same
    /// call, and cost no count.
    class CountedCall
    {
    public:
        explicit CountedCall(ODBCHandle& io_handle) : m_handle(io_handle)
        {
            const CallFrame*& innermost = t_innermostCall;
            if (Find(innermost, &io_handle) == nullptr)
            {
                m_frame.m_handle = &io_handle;
                m_frame.m_ticket = io_handle.EnterCall();
                m_frame.m_outer = innermost;
                innermost = &m_frame;
            }
        }

        ~CountedCall()
        {
            if (m_frame.m_handle != nullptr)
            {
                t_innermostCall = m_frame.m_outer;
                m_handle.LeaveCall(m_frame.m_ticket);
            }
        }

        CountedCall(const CountedCall&) = delete;
        CountedCall& operator=(const CountedCall&) = delete;

    private:
        ODBCHandle& m_handle;
        // On the thread's list, with its handle set, only when this scope counts the call.
        CallFrame m_frame;
    };

    /// The call of the pending task, on the worker that runs it, for its scope: the count the
    /// task's start began is its own.
    class TaskCall
    {
    public:
        /// Nothing for a null handle.
        explicit TaskCall(ODBCHandle* io_handle);
        ~TaskCall();

        TaskCall(const TaskCall&) = delete;
        TaskCall& operator=(const TaskCall&) = delete;

    private:
        CallFrame m_frame;
    };

protected:
    ODBCHandle();
    virtual ~ODBCHandle();

    /// Waits for a pending task that is still running and deletes it. The destructor of the
    /// handle calls it first, so that no call on a worker works on a handle that is going away.
    void FinishPendingTask();

    /// Forgets the data store's cancel once the calls a cancel reached have ended.
    virtual void ForgetCancel() {}

    // The handle's own count of its calls, and the lock its cancels take.
    Support::CriticalSection m_cancelLock;
    HandleCalls m_calls;

private:
    /// The frame of in_handle from in_innermost outwards, or null.
    static const CallFrame* Find(const CallFrame* in_innermost, const ODBCHandle* in_handle)
    {
        const CallFrame* frame = in_innermost;
        while (frame != nullptr && frame->m_handle != in_handle)
        {
            frame = frame->m_outer;
        }
        return frame;
    }

    // The calling thread's innermost call, on any handle. Every call reads and writes it: the
    // initial-exec model makes that a plain access instead of a call into the loader, for eight
    // bytes of the static block the loader keeps for libraries opened later (as CallBegun's mark).
    __attribute__((tls_model("initial-exec"))) static thread_local const CallFrame* t_innermostCall;

    Support::CriticalSection m_dispatchLock;
    std::atomic<bool> m_isAsyncEnabled{false};
    std::unique_ptr<ODBCTask> m_pendingTask;
    // The pending task's count on the slot, and its ticket in the handle's own count.
    HandleEntry m_taskEntry;
    HandleCalls::Ticket m_taskTicket = 0;
    std::atomic<bool> m_hasPendingTask{false};
    HandleSlot* m_slot = nullptr;
    HandleValue m_handleValue = 0;
};

} // namespace ODBC
} // namespace Orvik
