#pragma once

#include "ODBC/Handles/HandleSlot.h"

namespace Orvik {
namespace ODBC {

/// One call counted on a registered object, from the lookup that found it until this is
/// destroyed: meanwhile the object is not freed, because its free is refused. Empty when the
/// lookup found nothing. A free's own entry is a claim (Claim): it counts the free as a call on
/// the handle it was asked to free, and keeps every other free of that handle waiting.
class HandleEntry
{
public:
    HandleEntry() = default;

    /// Counts a call on io_slot (null counts nothing) for a value of generation in_generation:
    /// empty when the slot is dead or of another generation. Waits while a free that closed the
    /// slot decides.
    static HandleEntry Enter(HandleSlot* io_slot, uint32_t in_generation)
    {
        void* object = io_slot != nullptr ? io_slot->Enter(in_generation) : nullptr;
        return object != nullptr ? HandleEntry(*io_slot, object, false) : HandleEntry();
    }

    /// Claims io_slot for the free of its handle (HandleSlot::Claim); empty when there is
    /// nothing of that generation to free.
    static HandleEntry Claim(HandleSlot* io_slot, uint32_t in_generation)
    {
        void* object = io_slot != nullptr ? io_slot->Claim(in_generation) : nullptr;
        return object != nullptr ? HandleEntry(*io_slot, object, true) : HandleEntry();
    }

    HandleEntry(HandleEntry&& io_other) noexcept
        : m_slot(io_other.m_slot), m_object(io_other.m_object), m_isClaim(io_other.m_isClaim)
    {
        io_other.m_slot = nullptr;
        io_other.m_object = nullptr;
    }

    HandleEntry& operator=(HandleEntry&& io_other) noexcept
    {
        if (this != &io_other)
        {
            Release();
            m_slot = io_other.m_slot;
            m_object = io_other.m_object;
            m_isClaim = io_other.m_isClaim;
            io_other.m_slot = nullptr;
            io_other.m_object = nullptr;
        }
        return *this;
    }

    ~HandleEntry() { Release(); }

    HandleEntry(const HandleEntry&) = delete;
    HandleEntry& operator=(const HandleEntry&) = delete;

    void* GetObject() const { return m_object; }

    /// The slot counted on; null for an empty entry.
    HandleSlot* GetSlot() const { return m_slot; }

    explicit operator bool() const { return m_object != nullptr; }

    /// Ends the call's count, or the claim, now.
    void Release()
    {
        if (m_slot != nullptr)
        {
            if (m_isClaim)
            {
                m_slot->LeaveClaim();
            }
            else
            {
                m_slot->Leave();
            }
            m_slot = nullptr;
            m_object = nullptr;
        }
    }

private:
    HandleEntry(HandleSlot& io_slot, void* in_object, bool in_isClaim)
        : m_slot(&io_slot), m_object(in_object), m_isClaim(in_isClaim)
    {
    }

    HandleSlot* m_slot = nullptr;
    void* m_object = nullptr;
    bool m_isClaim = false;
};

} // namespace ODBC
} // namespace Orvik
