#pragma once

#include "ODBC/Handles/HandleGenerator.h"

#include <atomic>
#include <cstdint>

namespace Orvik {
namespace ODBC {

/// What the calls on one handle index of a registry count on: the object registered under the
/// index, the generation of the value it was registered under, how many calls are counted on it,
/// and where its free stands. A registry keeps the slot of each index for as long as the registry
/// lives and hands it to whatever it registers under that index later, so a call that found the
/// slot may count itself on it whatever became of the object meanwhile; a call whose value is of
/// another generation finds nothing.
///
/// A free first claims the slot of the handle it was asked to free (one free at a time per
/// handle), then closes the slots of every handle it takes away and of those it holds still, each
/// only while no call is counted on it; then, all closed, it either kills them (the point of no
/// return: from then on no call finds them, and the objects may go) or opens them again (the free
/// is refused and nothing changed). A call that comes while a slot is closed waits until the free
/// decides, so that a refused free never hides a live handle; one that comes after the kill finds
/// nothing. A free that meets a slot another free has claimed or closed lets go of everything and
/// waits for that free's decision before it tries again; a closing free takes no lock and waits
/// for nothing until it decides, so every such wait is short.
class HandleSlot
{
public:
    explicit HandleSlot(uint32_t in_index) : m_index(in_index) {}

    HandleSlot(const HandleSlot&) = delete;
    HandleSlot& operator=(const HandleSlot&) = delete;

    uint32_t GetIndex() const { return m_index; }

    /// The value the object was registered under.
    HandleValue GetHandle() const
    {
        return MakeHandleValue(m_index, GenerationOf(m_state.load(std::memory_order_acquire)));
    }

    /// Counts a call and returns the object, or returns null with nothing counted once the slot
    /// is dead or holds an object of another generation than in_generation's. Waits while a free
    /// that closed the slot decides.
    void* Enter(uint32_t in_generation)
    {
        // Acquires what Open published with the object.
        const uint64_t before = m_state.fetch_add(1, std::memory_order_acquire);
        return (before & (DEAD | CLOSED)) == 0 && GenerationOf(before) == in_generation
                   ? m_object.load(std::memory_order_relaxed)
                   : EnterSlowly(before, in_generation);
    }

    /// Ends a call that Enter counted.
    void Leave() { m_state.fetch_sub(1, std::memory_order_release); }

    /// Claims the slot for the free of its own handle and counts the free as a call on it:
    /// returns the object, or null once the slot is dead or of another generation. While another
    /// free has claimed or closed the slot, waits for its decision.
    void* Claim(uint32_t in_generation);

    /// Ends a claim, and the free's count with it.
    void LeaveClaim() { m_state.fetch_sub(CLAIMED | 1, std::memory_order_release); }

    /// The object registered under generation in_generation, or null; counts nothing.
    void* GetObject(uint32_t in_generation) const
    {
        const uint64_t state = m_state.load(std::memory_order_acquire);
        return (state & DEAD) == 0 && GenerationOf(state) == in_generation ? m_object.load(std::memory_order_acquire)
                                                                          : nullptr;
    }

    /// How a free's close of a slot went.
    enum class Closing
    {
        CLOSED,
        /// A call is counted on it: the free is refused.
        IN_CALL,
        /// Another free has claimed or closed it: the free waits for that one's decision and
        /// tries again.
        HELD
    };

    /// Closes the slot of a handle a free takes away or holds still: only while it is open,
    /// unclaimed and no call is counted on it.
    Closing Close();

    /// Closes the slot the calling free has claimed: only while no call but the free's own is
    /// counted on it.
    Closing CloseClaimed();

    /// Opens a slot that Close closed again: the free was refused, or only held the handle.
    void Reopen() { m_state.fetch_and(~CLOSED, std::memory_order_release); }

    /// Kills the slot: calls that waited on the close, and every later one, find nothing. For a
    /// slot its free closed, or one whose object was never handed out (an allocation undone).
    void Kill()
    {
        // Dead before open: a call that waited on the close tries again and finds nothing.
        m_state.fetch_or(DEAD, std::memory_order_acq_rel);
        m_state.fetch_and(~CLOSED, std::memory_order_release);
    }

    /// Takes in_object, registered under generation in_generation, and opens the dead slot to
    /// calls on it.
    void Open(void* in_object, uint32_t in_generation);

    /// Whether a call, or a free's claim, is counted on the slot.
    bool IsEntered() const { return (m_state.load(std::memory_order_acquire) & COUNT) != 0; }

    /// Returns once no free holds the slot claimed or closed.
    void WaitWhileHeld() const;

    /// Dead with no call counted: no object, and no call or free on it.
    bool IsVacant() const { return (m_state.load(std::memory_order_acquire) & ~GENERATION) == DEAD; }

private:
    /// Enter once the count met a closed or dead slot, or another generation: takes the count
    /// back, then waits for the free's decision while the slot is closed and tries again.
    void* EnterSlowly(uint64_t in_before, uint32_t in_generation);

    static uint32_t GenerationOf(uint64_t in_state) { return static_cast<uint32_t>(in_state >> 32); }

    static constexpr uint64_t DEAD = 0x80000000u;
    static constexpr uint64_t CLOSED = 0x40000000u;
    static constexpr uint64_t CLAIMED = 0x20000000u;
    static constexpr uint64_t COUNT = 0x1fffffffu;
    static constexpr uint64_t GENERATION = 0xffffffff00000000u;

    const uint32_t m_index;
    // The generation in the high half; DEAD, CLOSED, CLAIMED and below them the number of calls
    // counted in the low half. A slot begins dead, without an object.
    std::atomic<uint64_t> m_state{DEAD};
    std::atomic<void*> m_object{nullptr};
};

} // namespace ODBC
} // namespace Orvik
