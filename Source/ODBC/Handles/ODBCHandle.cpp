#include "ODBC/Handles/ODBCHandle.h"

#include "ODBC/Tasks/ODBCTask.h"

namespace Orvik {
namespace ODBC {

thread_local const ODBCHandle::CallFrame* ODBCHandle::t_innermostCall = nullptr;

ODBCHandle::ODBCHandle() = default;

ODBCHandle::~ODBCHandle() = default;

void ODBCHandle::FinishPendingTask()
{
    if (m_pendingTask != nullptr)
    {
        m_pendingTask->WaitUntilDone();
        SetPendingTask(nullptr);
    }
}

void ODBCHandle::SetPendingTask(std::unique_ptr<ODBCTask> in_task)
{
    if (in_task == nullptr)
    {
        if (m_pendingTask != nullptr)
        {
            m_pendingTask.reset();
            m_hasPendingTask.store(false);
            // The slot's count goes last: once it is gone, a free may destroy the handle.
            LeaveCall(m_taskTicket);
            m_taskEntry.Release();
        }
        return;
    }
    // Counted first: the installing call holds a count, so the slot can be neither closed nor
    // dead, and the count cannot fail. The worker reads the ticket once the task is queued.
    m_taskEntry = Enter();
    m_pendingTask = std::move(in_task);
    m_hasPendingTask.store(true);
    m_taskTicket = EnterCall();
}

HandleEntry ODBCHandle::Enter()
{
    return HandleEntry::Enter(m_slot, GenerationOf(m_handleValue));
}

ODBCHandle::TaskCall::TaskCall(ODBCHandle* io_handle)
{
    if (io_handle != nullptr)
    {
        const CallFrame*& innermost = t_innermostCall;
        m_frame.m_handle = io_handle;
        m_frame.m_ticket = io_handle->m_taskTicket;
        m_frame.m_outer = innermost;
        innermost = &m_frame;
    }
}

ODBCHandle::TaskCall::~TaskCall()
{
    if (m_frame.m_handle != nullptr)
    {
        t_innermostCall = m_frame.m_outer;
    }
}

} // namespace ODBC
} // namespace Orvik
