/*
 * Maps handle values to slots keyed by index. Each index gets its slot once and the slot is never
 * erased, so pointers handed out or cached stay valid. Registering draws or takes a value and
 * opens the slot at its generation. Lookups find the slot and leave the generation check and call
 * counting to it. Unregistering kills the slot only while the whole value still matches, then
 * gives the value back to the generator.
 */
#include "ODBC/Handles/HandleMap.h"

#include "Support/CriticalSectionLock.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

HandleMap::HandleMap(HandleGenerator& in_generator) : m_generator(in_generator)
{
}

HandleMap::~HandleMap() = default;

HandleValue HandleMap::Register(void* in_object)
{
    CriticalSectionLock lock(m_lock);
    // Drawn under the registry's lock, so a throw from the generator leaves no slot made and the
    // count unchanged.
    const HandleValue handle = m_generator.NextHandle();
    MakeSlot(handle).Open(in_object, GenerationOf(handle));
    ++m_registered;
    return handle;
}

void HandleMap::Register(HandleValue in_handle, void* in_object)
{
    CriticalSectionLock lock(m_lock);
    MakeSlot(in_handle).Open(in_object, GenerationOf(in_handle));
    ++m_registered;
}

void* HandleMap::Find(HandleValue in_handle)
{
    HandleSlot* slot = FindSlot(in_handle);
    // The slot answers null when the value's generation is not the one it was opened at, so a kept
    // value of a reused index finds nothing.
    return slot == nullptr ? nullptr : slot->GetObject(GenerationOf(in_handle));
}

HandleEntry HandleMap::Enter(HandleValue in_handle)
{
    return HandleEntry::Enter(FindSlot(in_handle), GenerationOf(in_handle));
}

HandleEntry HandleMap::Claim(HandleValue in_handle)
{
    return HandleEntry::Claim(FindSlot(in_handle), GenerationOf(in_handle));
}

HandleSlot* HandleMap::GetSlot(HandleValue in_handle)
{
    HandleSlot* slot = FindSlot(in_handle);
    return slot == nullptr || slot->GetObject(GenerationOf(in_handle)) == nullptr ? nullptr : slot;
}

void HandleMap::Unregister(HandleValue in_handle)
{
    CriticalSectionLock lock(m_lock);
    const auto found = m_slots.find(IndexOf(in_handle));
    // Comparing the slot's value with the whole of in_handle, generation included, keeps an old
    // value from killing the slot that a later registration reopened.
    if (found != m_slots.end() && found->second.GetHandle() == in_handle)
    {
        found->second.Kill();
        --m_registered;
    }
    m_generator.ReleaseHandle(in_handle);
}

bool HandleMap::IsEmpty()
{
    return m_registered.load() == 0;
}

bool HandleMap::IsVacant()
{
    CriticalSectionLock lock(m_lock);
    for (const auto& slot : m_slots)
    {
        if (!slot.second.IsVacant())
        {
            return false;
        }
    }
    return true;
}

HandleSlot& HandleMap::MakeSlot(HandleValue in_handle)
{
    // Made with its entry, in one step that an allocation failing leaves undone.
    HandleSlot& slot = m_slots.try_emplace(IndexOf(in_handle), IndexOf(in_handle)).first->second;
    m_lastSlot.store(&slot, std::memory_order_release);
    return slot;
}

HandleSlot* HandleMap::FindSlot(HandleValue in_handle)
{
    HandleSlot* last = m_lastSlot.load(std::memory_order_acquire);
    if (last != nullptr && last->GetIndex() == IndexOf(in_handle))
    {
        return last;
    }
    CriticalSectionLock lock(m_lock);
    const auto found = m_slots.find(IndexOf(in_handle));
    if (found == m_slots.end())
    {
        return nullptr;
    }
    m_lastSlot.store(&found->second, std::memory_order_release);
    return &found->second;
}

} // namespace ODBC
} // namespace Orvik
