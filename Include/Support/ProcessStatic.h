#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace Orvik {
namespace Support {

/// The list of the driver's statics that calls read, which only the driver's teardown destroys.
///
/// A static destructor runs at exit whether or not another thread is still inside a call that
/// reads the object; and at unload nothing may stay allocated. So no such static has a destructor
/// of its own: each is a ProcessStatic, which enlists here once made, and the teardown (the
/// driver's one static destructor, at unload and at exit) destroys them all, the last made first,
/// but only once no handle and no call is left. The list is constant-initialised and trivially
/// destructible, so that a static made while others are still being initialised finds it ready,
/// and it never goes away under a late reader.
class ProcessStatics
{
public:
    ProcessStatics() = delete;

    /// One enlisted static: how to destroy it, and the one enlisted before it.
    struct Entry
    {
        void (*m_destroy)(Entry& io_entry);
        Entry* m_next;
    };

    /// Adds a static that is made; safe from any thread.
    static void Enlist(Entry& io_entry);

    /// Destroys every enlisted static, the last made first, and empties the list. Only the
    /// driver's teardown calls it, once no call can read them.
    static void DestroyAll();
};

/// A static object that calls read, for a namespace-scope or function-local static: made as its
/// declaration says, and destroyed only by ProcessStatics::DestroyAll, never by a static
/// destructor of its own. Every static of the driver with a non-trivial destructor is one.
template <typename T>
class ProcessStatic : private ProcessStatics::Entry
{
public:
    template <typename... Args>
    explicit ProcessStatic(Args&&... in_arguments) : Entry{&Destroy, nullptr}
    {
        static_assert(std::is_trivially_destructible<ProcessStatic>::value, "a static destructor would be registered");
        new (m_storage) T(std::forward<Args>(in_arguments)...);
        // Enlisted once made: whatever it made while being made is destroyed after it.
        ProcessStatics::Enlist(*this);
    }

    ProcessStatic(const ProcessStatic&) = delete;
    ProcessStatic& operator=(const ProcessStatic&) = delete;

    T& Get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }
    const T& Get() const { return *std::launder(reinterpret_cast<const T*>(m_storage)); }

    T& operator*() { return Get(); }
    const T& operator*() const { return Get(); }
    T* operator->() { return &Get(); }
    const T* operator->() const { return &Get(); }

private:
    static void Destroy(Entry& io_entry) { static_cast<ProcessStatic&>(io_entry).Get().~T(); }

    alignas(T) unsigned char m_storage[sizeof(T)];
};

} // namespace Support
} // namespace Orvik
