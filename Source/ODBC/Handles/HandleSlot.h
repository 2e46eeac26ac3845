#pragma once

#include "ODBC/Handles/HandleGenerator.h"

#include <atomic>
#include <cstdint>

namespace Orvik {
namespace ODBC {

/// What the calls on one handle value of a registry count on: the object registered under the
/// value, how many calls are counted on it, and where its free stands. A registry keeps the slot
/// of each value it was given for as long as the registry lives and hands it to whatever it
/// registers under that value later, so a call that found the slot may count itself on it
/// whatever became of the object meanwhile.
///
/// A free first closes the slots of every handle it takes away, each only while no call is
/// counted on it; then, all closed, it either kills them (the point of no return: from then on
/// no call finds them, and the objects may go) or opens them again (the free is refused and
/// nothing changed). A call that comes while a slot is closed waits until the free decides, so
/// that a refused free never hides a live handle; one that comes after the kill finds nothing.
/// A closing free takes no lock and waits for nothing until it decides, so the wait is short.
class HandleSlot
{
public:
    explicit HandleSlot(HandleValue in_handle) : m_handle(in_handle) {}

    HandleSlot(const HandleSlot&) = delete;
    HandleSlot& operator=(const HandleSlot&) = delete;

    HandleValue GetHandle() const { return m_handle; }

    /// Counts a call and returns the object, or returns null with nothing counted once the
    /// slot is dead. Waits while a free that closed the slot decides.
    void* Enter()
    {
        // Acquires what Open published with the object.
        const uint32_t before = m_state.fetch_add(1, std::memory_order_acquire);
        return (before & (DEAD | CLOSED)) == 0 ? m_object.load(std::memory_order_relaxed) : EnterSlowly(before);
    }

    /// Ends a call that Enter counted.
    void Leave() { m_state.fetch_sub(1, std::memory_order_release); }

    /// The object registered, or null once the slot is dead; counts nothing.
    void* GetObject() const
    {
        return (m_state.load(std::memory_order_acquire) & DEAD) != 0 ? nullptr
                                                                     : m_object.load(std::memory_order_acquire);
    }

    /// Closes the slot for a free: only while it is open and no call is counted on it.
    bool Close()
    {
        uint32_t idle = 0;
        return m_state.compare_exchange_strong(idle, CLOSED, std::memory_order_acq_rel);
    }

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

    /// Takes in_object and opens the dead slot to calls on it.
    void Open(void* in_object)
    {
        m_object.store(in_object, std::memory_order_relaxed);
        m_state.fetch_and(~DEAD, std::memory_order_release);
    }

    /// Whether a call is counted on the slot.
    bool IsEntered() const { return (m_state.load(std::memory_order_acquire) & COUNT) != 0; }

private:
    /// Enter once the count met a closed or dead slot: takes the count back, then waits for the
    /// free's decision while the slot is closed and tries again.
    void* EnterSlowly(uint32_t in_before);

    static constexpr uint32_t DEAD = 0x80000000u;
    static constexpr uint32_t CLOSED = 0x40000000u;
    static constexpr uint32_t COUNT = ~(DEAD | CLOSED);

    const HandleValue m_handle;
    // DEAD, CLOSED, and below them the number of calls counted; a slot begins dead, without an
    // object.
    std::atomic<uint32_t> m_state{DEAD};
    std::atomic<void*> m_object{nullptr};
};

} // namespace ODBC
} // namespace Orvik
