/*
 * Keeps the list of slots one free has closed, so that whatever is still on it is opened again
 * when this object goes. Close and CloseClaimed note a slot before closing it and drop it again
 * when the close fails, recording a slot held by another free for WaitForHolder. Kill and KillAll
 * take slots off the list as they kill them, so the destructor never reopens a killed slot.
 */
#include "ODBC/Handles/HandleClosing.h"

#include <algorithm>

namespace Orvik
{
namespace ODBC
{

HandleClosing::~HandleClosing()
{
    ReopenAll();
}

bool HandleClosing::Close(HandleSlot* io_slot)
{
    if (io_slot == nullptr)
    {
        return true;
    }
    // Noted first: running out of memory leaves nothing closed for good.
    m_closed.push_back(io_slot);
    return Closed(io_slot, io_slot->Close());
}

bool HandleClosing::CloseClaimed(HandleSlot* io_slot)
{
    m_closed.push_back(io_slot);
    return Closed(io_slot, io_slot->CloseClaimed());
}

bool HandleClosing::CloseAll(const std::vector<HandleSlot*>& in_slots)
{
    // std::all_of stops at the first false, so the slots after a failed close are never tried.
    return std::all_of(in_slots.begin(), in_slots.end(), [this](HandleSlot* io_slot) { return Close(io_slot); });
}

bool HandleClosing::Closed(HandleSlot* io_slot, HandleSlot::Closing in_closing)
{
    // Only CLOSED keeps the slot noted; every other result drops the entry pushed just before the
    // close.
    switch (in_closing)
    {
    case HandleSlot::Closing::CLOSED:
        return true;
    case HandleSlot::Closing::HELD:
        m_holder = io_slot;
        break;
    default:
        break;
    }
    m_closed.pop_back();
    return false;
}

void HandleClosing::WaitForHolder() const
{
    if (m_holder != nullptr)
    {
        m_holder->WaitWhileHeld();
    }
}

void HandleClosing::Kill(HandleSlot* io_slot)
{
    // A slot this did not close is neither killed nor changed.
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

void HandleClosing::ReopenAll()
{
    for (HandleSlot* slot : m_closed)
    {
        slot->Reopen();
    }
    m_closed.clear();
}

} // namespace ODBC
} // namespace Orvik
