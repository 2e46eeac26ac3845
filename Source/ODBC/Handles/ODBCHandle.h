#pragma once

#include "ODBC/Handles/HandleEntry.h"
#include "Support/CriticalSection.h"

#include <atomic>
#include <memory>

namespace Orvik {
namespace ODBC {

class ODBCTask;

/// The part that Connection and Statement share for dispatching: the dispatch lock, which the
/// entry points hold for a whole synchronous call (the holding thread may take it again; a
/// statement that has asynchronous execution off and no task goes without it), the
/// asynchronous flag, which chooses between running a call at once and queueing it, and the task
/// started on the handle and not yet collected, which is read and changed under the dispatch lock.
/// The flag takes no lock: the attribute stores set it under the handle's own lock, which a
/// dispatched call takes after the dispatch lock.
///
/// A call is counted from the lookup that found the handle by its value, on the registry's slot
/// of the handle (see HandleSlot), and a task counts as a call from its start until a later call
/// collects it: a handle is busy, and its free refused, exactly while its slot counts a call.
class ODBCHandle
{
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
    /// it held and ending both counts (LeaveCall). The caller holds the dispatch lock and, to install a
    /// task, counts a call on the handle.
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

    /// A call on the handle begins and ends, in the handle's own count of its calls, which a
    /// cancel of the handle reads: a task from its start until it is collected, or a call that
    /// begins outside the handle's own frames.
    virtual void EnterCall() {}
    virtual void LeaveCall() {}

    /// Counts a call on the handle's own count for its scope (EnterCall, LeaveCall).
    class CountedCall
    {
    public:
        explicit CountedCall(ODBCHandle& io_handle) : m_handle(io_handle) { m_handle.EnterCall(); }
        ~CountedCall() { m_handle.LeaveCall(); }

        CountedCall(const CountedCall&) = delete;
        CountedCall& operator=(const CountedCall&) = delete;

    private:
        ODBCHandle& m_handle;
    };

protected:
    ODBCHandle();
    virtual ~ODBCHandle();

    /// Waits for a pending task that is still running and deletes it. The destructor of the
    /// handle calls it first, so that no call on a worker works on a handle that is going away.
    void FinishPendingTask();

private:
    Support::CriticalSection m_dispatchLock;
    std::atomic<bool> m_isAsyncEnabled{false};
    std::unique_ptr<ODBCTask> m_pendingTask;
    // The pending task's count on the slot.
    HandleEntry m_taskEntry;
    std::atomic<bool> m_hasPendingTask{false};
    HandleSlot* m_slot = nullptr;
    HandleValue m_handleValue = 0;
};

} // namespace ODBC
} // namespace Orvik
