#pragma once

#include "Support/CriticalSection.h"
#include "Support/CriticalSectionLock.h"

#include <atomic>
#include <cstdint>

namespace Orvik {
namespace ODBC {

/// The calls running on a handle and the cancel that came for them, shared by statements and
/// connections: the one rule by which every call on the handle begins and ends.
///
/// A call is counted from before it waits for any lock to its end, an asynchronous one from its
/// start until it is collected. A cancel, under the handle's cancel lock, decides in one atomic
/// step: while a call is counted it sets its request, which reaches every call counted until the
/// last of them ends and forgets it, also under that lock; while none is, it takes its turn as an
/// idle cancel, and a call that begins during that turn waits for the cancel lock, which the turn
/// holds throughout. So a cancel either reaches a call or comes wholly before or after it, never
/// acts on a call that has begun, never waits for a running call, and never outlives the calls it
/// came for. Without a request or a turn, each count is one atomic step.
class HandleCalls
{
public:
    HandleCalls() = default;

    HandleCalls(const HandleCalls&) = delete;
    HandleCalls& operator=(const HandleCalls&) = delete;

    /// Counts a call; during an idle cancel's turn, returns once the turn is over.
    void Enter(Support::CriticalSection& io_cancelLock)
    {
        if ((m_flags.fetch_add(1, std::memory_order_acq_rel) & IDLE_TURN) != 0)
        {
            // The turn holds the lock until it has ended; a call on the cancel's own thread (the
            // lock is recursive) goes on at once.
            Support::CriticalSectionLock turnOver(io_cancelLock);
        }
    }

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
        while (!m_flags.compare_exchange_weak(flags, (flags & CALLS) == 1 ? (flags - 1) & ~REQUESTED : flags - 1,
                                              std::memory_order_acq_rel))
        {
        }
        if ((flags & CALLS) == 1)
        {
            in_forget();
        }
    }

    /// What a cancel found.
    enum class Cancel
    {
        /// Calls are counted: the request is set for them.
        REACHES_CALLS,
        /// None is: the idle cancel's turn has begun (IdleTurn).
        IDLE
    };

    /// Sets the request while a call is counted, or else begins the idle cancel's turn, in one
    /// step that no Enter or Leave can fall between. The caller holds the cancel lock.
    Cancel Request()
    {
        uint32_t flags = m_flags.load(std::memory_order_acquire);
        for (;;)
        {
            const bool isCounted = (flags & CALLS) != 0;
            if (m_flags.compare_exchange_weak(flags, flags | (isCounted ? REQUESTED : IDLE_TURN),
                                              std::memory_order_acq_rel))
            {
                return isCounted ? Cancel::REACHES_CALLS : Cancel::IDLE;
            }
        }
    }

    /// The idle cancel's turn that Request began, ended with the scope, which lies within the
    /// cancel lock's.
    class IdleTurn
    {
    public:
        explicit IdleTurn(HandleCalls& io_calls) : m_calls(io_calls) {}
        ~IdleTurn() { m_calls.m_flags.fetch_and(~IDLE_TURN, std::memory_order_acq_rel); }

        IdleTurn(const IdleTurn&) = delete;
        IdleTurn& operator=(const IdleTurn&) = delete;

    private:
        HandleCalls& m_calls;
    };

    /// Whether a call is counted: it runs, waits for its locks, or is a task not yet collected.
    bool IsCounted() const { return (m_flags.load(std::memory_order_acquire) & CALLS) != 0; }

    /// Whether a cancel came for the calls counted now.
    bool IsRequested() const { return (m_flags.load(std::memory_order_acquire) & REQUESTED) != 0; }

private:
    static constexpr uint32_t REQUESTED = 0x80000000u;
    static constexpr uint32_t IDLE_TURN = 0x40000000u;
    static constexpr uint32_t CALLS = ~(REQUESTED | IDLE_TURN);

    // REQUESTED once a cancel came for the calls counted, IDLE_TURN while a cancel that found none
    // acts, and below them the number of calls. Read without the lock where a descriptor's lock
    // is held, which comes after the cancel lock.
    std::atomic<uint32_t> m_flags{0};
};

} // namespace ODBC
} // namespace Orvik
