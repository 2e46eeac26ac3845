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
    // Counted first: the installing call holds a count, so the slot can be neither closed nor
    // dead, and the count cannot fail.
    HandleEntry entry = in_task != nullptr ? Enter() : HandleEntry();
    m_pendingTask = std::move(in_task);
    m_taskEntry = std::move(entry);
    m_hasPendingTask.store(m_pendingTask != nullptr);
}

HandleEntry ODBCHandle::Enter()
{
    return HandleEntry::Enter(m_slot);
}

} // namespace ODBC
} // namespace Orvik
