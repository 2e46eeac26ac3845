#pragma once

#include "Support/CriticalSection.h"
#include "Support/CriticalSectionLock.h"

#include <atomic>
#include <cstdint>

namespace Orvik {
namespace ODBC {

/// The cancelable calls running on a handle and the cancel that came for them, shared by
/// statements and connections. A call is counted from before it waits for any lock to its end, an
/// asynchronous one from its start until it is collected; a cancel sets its request, under the
/// handle's cancel lock, only while a call is counted; the last call to end forgets the request
/// in the same step as its count, under that lock, so that a cancel never outlives the calls it
/// came for and never misses one that waits for its locks. Without a request each count is one
/// atomic step.
class CancelableCalls
{
public:
    CancelableCalls() = default;

    CancelableCalls(const CancelableCalls&) = delete;
    CancelableCalls& operator=(const CancelableCalls&) = delete;

    void Enter() { m_flags.fetch_add(1, std::memory_order_acq_rel); }

    /// Ends a call counted by Enter. The last to end with a request takes io_cancelLock, forgets
    /// the request and calls in_forget (the data store's own cancel is forgotten with it).
    template <typename Forget>
    void Leave(Support::CriticalSection& io_cancelLock, Forget in_forget)
    {
        uint32_t flags = m_flags.load(std::memory_order_acquire);
        while ((flags & REQUESTED) == 0 || (flags & CALLS) > 1)
        {
            if (m_flags.compare_exchange_weak(flags, flags - 1, std::memory_order_acq_rel))
            {
                return;
            }
        }
        // A cancel that may still act on the request has left the lock once this has it, and
        // finds the request gone with the count.
        Support::CriticalSectionLock cancelLock(io_cancelLock);
        flags = m_flags.load(std::memory_order_acquire);
        while (!m_flags.compare_exchange_weak(flags, (flags & CALLS) == 1 ? 0 : flags - 1, std::memory_order_acq_rel))
        {
        }
        if ((flags & CALLS) == 1)
        {
            in_forget();
        }
    }

    /// Sets the request while a call is counted, and tells whether one is. The caller holds the
    /// cancel lock, under which the count may only grow.
    bool Request()
    {
        if (!IsCounted())
        {
            return false;
        }
        m_flags.fetch_or(REQUESTED, std::memory_order_acq_rel);
        return true;
    }

    /// Whether a call is counted: it runs, waits for its locks, or is a task not yet collected.
    bool IsCounted() const { return (m_flags.load(std::memory_order_acquire) & CALLS) != 0; }

    /// Whether a cancel came for the calls counted now.
    bool IsRequested() const { return (m_flags.load(std::memory_order_acquire) & REQUESTED) != 0; }

private:
    static constexpr uint32_t REQUESTED = 0x80000000u;
    static constexpr uint32_t CALLS = ~REQUESTED;

    // REQUESTED once a cancel came for the calls counted, and below it their number. Read
    // without the lock where a descriptor's lock is held, which comes after the cancel lock.
    std::atomic<uint32_t> m_flags{0};
};

} // namespace ODBC
} // namespace Orvik
