#include "ODBC/Handles/HandleSlot.h"

#include <thread>

namespace Orvik
{
namespace ODBC
{

void* HandleSlot::EnterSlowly(uint64_t in_before, uint32_t in_generation)
{
    for (uint64_t before = in_before;; before = m_state.fetch_add(1, std::memory_order_acquire))
    {
        const bool isOurs = GenerationOf(before) == in_generation;
        if ((before & (DEAD | CLOSED)) == 0 && isOurs)
        {
            return m_object.load(std::memory_order_relaxed);
        }
        Leave();
        if ((before & DEAD) != 0 || !isOurs)
        {
            return nullptr;
        }
        // A free decides between its first close and its kill or reopen without taking a lock
        // or waiting: yielding until then is enough.
        while ((m_state.load(std::memory_order_acquire) & CLOSED) != 0)
        {
            std::this_thread::yield();
        }
    }
}

void* HandleSlot::Claim(uint32_t in_generation)
{
    uint64_t state = m_state.load(std::memory_order_acquire);
    for (;;)
    {
        if ((state & DEAD) != 0 || GenerationOf(state) != in_generation)
        {
            return nullptr;
        }
        if ((state & (CLOSED | CLAIMED)) != 0)
        {
            std::this_thread::yield();
            state = m_state.load(std::memory_order_acquire);
        }
        else if (m_state.compare_exchange_weak(state, (state + 1) | CLAIMED, std::memory_order_acquire))
        {
            return m_object.load(std::memory_order_relaxed);
        }
    }
}

HandleSlot::Closing HandleSlot::Close()
{
    uint64_t state = m_state.load(std::memory_order_acquire);
    for (;;)
    {
        if ((state & (CLOSED | CLAIMED)) != 0)
        {
            return Closing::HELD;
        }
        // A dead slot on a list would never open again: refusing is the one end that never hangs.
        if ((state & (DEAD | COUNT)) != 0)
        {
            return Closing::IN_CALL;
        }
        if (m_state.compare_exchange_weak(state, state | CLOSED, std::memory_order_acq_rel))
        {
            return Closing::CLOSED;
        }
    }
}

HandleSlot::Closing HandleSlot::CloseClaimed()
{
    uint64_t state = m_state.load(std::memory_order_acquire);
    for (;;)
    {
        // The claim keeps every other free from closing the slot: only calls can be counted.
        if ((state & COUNT) != 1)
        {
            return Closing::IN_CALL;
        }
        if (m_state.compare_exchange_weak(state, state | CLOSED, std::memory_order_acq_rel))
        {
            return Closing::CLOSED;
        }
    }
}

void HandleSlot::Open(void* in_object, uint32_t in_generation)
{
    m_object.store(in_object, std::memory_order_relaxed);
    // Calls still trying the old generation may be counted for a moment: their counts stay.
    uint64_t state = m_state.load(std::memory_order_relaxed);
    while (!m_state.compare_exchange_weak(state, static_cast<uint64_t>(in_generation) << 32 | (state & COUNT),
                                          std::memory_order_release))
    {
    }
}

void HandleSlot::WaitWhileHeld() const
{
    while ((m_state.load(std::memory_order_acquire) & (CLOSED | CLAIMED)) != 0)
    {
        std::this_thread::yield();
    }
}

} // namespace ODBC
} // namespace Orvik
