#include "ODBC/Handles/HandleSlot.h"

#include <thread>

namespace Orvik
{
namespace ODBC
{

void* HandleSlot::EnterSlowly(uint32_t in_before)
{
    for (uint32_t before = in_before;; before = m_state.fetch_add(1, std::memory_order_acquire))
    {
        if ((before & (DEAD | CLOSED)) == 0)
        {
            return m_object.load(std::memory_order_relaxed);
        }
        Leave();
        if ((before & DEAD) != 0)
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

} // namespace ODBC
} // namespace Orvik
