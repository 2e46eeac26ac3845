#pragma once

#include "Support/CriticalSection.h"
#include "Support/CriticalSectionLock.h"

#include <atomic>
#include <cstdint>

namespace Orvik {
namespace ODBC {

/// The calls running on a handle and the cancels that came for them, shared by statements and
/// connections: the one rule by which every call on the handle begins and ends.
///
/// A call is counted from before it waits for any lock to its end, an asynchronous one from its
/// start until it is collected. A cancel, under the handle's cancel lock, decides in one atomic
/// step: while calls are counted, its request reaches exactly those calls, and a call counted
/// after it is not reached; the request is forgotten, with the data store's own cancel, under
/// that lock, once the last call it reached ends. While no call is counted, the cancel takes its
/// turn as an idle cancel, and a call that begins during that turn waits for the cancel lock,
/// which the turn holds throughout. So a cancel either reaches a call or comes wholly before or
/// after it, never acts on a call that has begun, never waits for a running call, and never
/// outlives the calls it came for. Without a request or a turn, each count is one atomic step.
///
/// A call holds the ticket of its generation: the calls counted since the last request that
/// reached any. A request that finds calls of the current generation moves them to the reached
/// ones and opens the next generation, so a call is reached once its generation is no longer the
/// current one. (The generation wraps after 2^31 requests that each found a call begun since the
/// one before: a call that outlived that many would be taken for an unreached one.)
class HandleCalls
{
public:
    /// The generation a call was counted in.
    using Ticket = uint32_t;

    HandleCalls() = default;

    HandleCalls(const HandleCalls&) = delete;
    HandleCalls& operator=(const HandleCalls&) = delete;

    /// Counts a call and returns its ticket; during an idle cancel's turn, returns once the turn
    /// is over.
    Ticket Enter(Support::CriticalSection& io_cancelLock)
    {
        const uint64_t flags = m_flags.fetch_add(CALL, std::memory_order_acq_rel);
        if ((flags & IDLE_TURN) != 0)
        {
            // The turn holds the lock until it has ended; a call on the cancel's own thread (the
            // lock is recursive) goes on at once.
            Support::CriticalSectionLock turnOver(io_cancelLock);
        }
        return GenerationOf(flags);
    }

    /// Ends the call counted by Enter with in_ticket. The last call to end of those a request
    /// reached takes io_cancelLock, forgets the request and calls in_forget (the data store's own
    /// cancel is forgotten with it), unless a later request reached calls that are still counted.
    template <typename Forget>
    void Leave(Ticket in_ticket, Support::CriticalSection& io_cancelLock, Forget in_forget)
    {
        uint64_t flags = m_flags.load(std::memory_order_acquire);
        for (;;)
        {
            const bool isReached = GenerationOf(flags) != in_ticket;
            if (isReached && ReachedOf(flags) == 1)
            {
                break;
            }
            if (m_flags.compare_exchange_weak(flags, flags - (isReached ? REACHED_CALL : CALL),
                                              std::memory_order_acq_rel))
            {
                return;
            }
        }
        // Requests are made under the lock: while this holds it, no call joins the reached ones.
        // A cancel that may still act on the request has left the lock once this has it.
        Support::CriticalSectionLock cancelLock(io_cancelLock);
        if (ReachedOf(m_flags.fetch_sub(REACHED_CALL, std::memory_order_acq_rel)) == 1)
        {
            in_forget();
        }
    }

    /// What a cancel found.
    enum class Cancel
    {
        /// Calls are counted: the request reaches them.
        REACHES_CALLS,
        /// None is: the idle cancel's turn has begun (IdleTurn).
        IDLE
    };

    /// Reaches every call counted now, or else begins the idle cancel's turn, in one step that no
    /// Enter or Leave can fall between. The caller holds the cancel lock.
    Cancel Request()
    {
        uint64_t flags = m_flags.load(std::memory_order_acquire);
        for (;;)
        {
            const uint64_t unreached = flags & CALLS;
            if (unreached == 0 && ReachedOf(flags) != 0)
            {
                // Every call counted was reached already.
                return Cancel::REACHES_CALLS;
            }
            // The unreached calls join the reached ones, and later calls a new generation.
            const uint64_t next =
                unreached == 0
                    ? flags | IDLE_TURN
                    : (flags & IDLE_TURN) | ((flags & REACHED_CALLS) + unreached * REACHED_CALL)
                          | NextGeneration(flags);
            if (m_flags.compare_exchange_weak(flags, next, std::memory_order_acq_rel))
            {
                return unreached == 0 ? Cancel::IDLE : Cancel::REACHES_CALLS;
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
    bool IsCounted() const { return (m_flags.load(std::memory_order_acquire) & (CALLS | REACHED_CALLS)) != 0; }

    /// Whether a request reached the call counted with in_ticket.
    bool IsReached(Ticket in_ticket) const
    {
        return GenerationOf(m_flags.load(std::memory_order_acquire)) != in_ticket;
    }

    /// Whether a request stands: a call it reached is still counted.
    bool HasRequest() const { return (m_flags.load(std::memory_order_acquire) & REACHED_CALLS) != 0; }

private:
    // From the lowest bit up: the calls of the current generation (16 bits), the calls a request
    // reached (16 bits), the current generation (31 bits), and IDLE_TURN while a cancel that
    // found no call acts. Read without the lock where a descriptor's lock is held, which comes
    // after the cancel lock.
    static constexpr uint64_t CALL = 1;
    static constexpr uint64_t CALLS = 0xFFFFu;
    static constexpr uint64_t REACHED_CALL = uint64_t{1} << 16;
    static constexpr uint64_t REACHED_CALLS = CALLS << 16;
    static constexpr int GENERATION_SHIFT = 32;
    static constexpr uint64_t GENERATIONS = uint64_t{0x7FFFFFFF} << GENERATION_SHIFT;
    static constexpr uint64_t IDLE_TURN = uint64_t{1} << 63;

    static Ticket GenerationOf(uint64_t in_flags)
    {
        return static_cast<Ticket>((in_flags & GENERATIONS) >> GENERATION_SHIFT);
    }

    static uint64_t ReachedOf(uint64_t in_flags) { return (in_flags & REACHED_CALLS) >> 16; }

    static uint64_t NextGeneration(uint64_t in_flags)
    {
        return ((in_flags & GENERATIONS) + (uint64_t{1} << GENERATION_SHIFT)) & GENERATIONS;
    }

    std::atomic<uint64_t> m_flags{0};
};

} // namespace ODBC
} // namespace Orvik
