#include "ODBC/Handles/ODBCHandle.h"

#include "ODBC/Tasks/ODBCTask.h"

namespace Orvik {
namespace ODBC {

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
            LeaveCall();
            m_taskEntry.Release();
        }
        return;
    }
    // Counted first: the installing call holds a count, so the slot can be neither closed nor
    // dead, and the count cannot fail.
    m_taskEntry = Enter();
    m_pendingTask = std::move(in_task);
    m_hasPendingTask.store(true);
    EnterCall();
}

HandleEntry ODBCHandle::Enter()
{
    return HandleEntry::Enter(m_slot, GenerationOf(m_handleValue));
}

} // namespace ODBC
} // namespace Orvik
