#include "ODBC/Handles/HandleClosing.h"

#include "ODBC/Handles/HandleSlot.h"

#include <algorithm>

namespace Orvik
{
namespace ODBC
{

HandleClosing::~HandleClosing()
{
    for (HandleSlot* slot : m_closed)
    {
        slot->Reopen();
    }
}

bool HandleClosing::Close(HandleSlot* io_slot)
{
    if (io_slot == nullptr)
    {
        return true;
    }
    // Noted first: running out of memory leaves nothing closed for good.
    m_closed.push_back(io_slot);
    if (!io_slot->Close())
    {
        m_closed.pop_back();
        return false;
    }
    return true;
}

void HandleClosing::Kill(HandleSlot* io_slot)
{
    const auto found = std::find(m_closed.begin(), m_closed.end(), io_slot);
    if (found != m_closed.end())
    {
        m_closed.erase(found);
        io_slot->Kill();
    }
}

void HandleClosing::KillAll()
{
    for (HandleSlot* slot : m_closed)
    {
        slot->Kill();
    }
    m_closed.clear();
}

} // namespace ODBC
} // namespace Orvik
