#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace Orvik {
namespace Support {

/// Distinct objects in the order they were added, each found and taken off by its address in
/// constant time: for the lists that grow with the application's handles (a connection's
/// statements, the stores that listen to a connection's attributes), where a search from the
/// front made every allocation and free cost in proportion to the handles beside it.
///
/// Pointer is a raw pointer, or a unique pointer when the list owns its objects. An address given
/// to look an object up is only compared, never followed, so that any address may be asked
/// about. Not safe from several threads: the owner guards it.
template <typename Pointer>
class IndexedList
{
    using Object = typename std::pointer_traits<Pointer>::element_type;
    using Entries = std::list<Pointer>;

public:
    using const_iterator = typename Entries::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Pointer& front() const { return m_entries.front(); }

    /// Whether in_object is on the list.
    bool Contains(const Object* in_object) const { return m_positions.count(in_object) != 0; }

    /// Adds io_object at the end and returns true, or returns false when it is on the list
    /// already. Throws std::bad_alloc and changes nothing then; io_object is moved from only when
    /// it was added.
    bool Add(Pointer&& io_object)
    {
        const auto position = m_positions.emplace(&*io_object, m_entries.end());
        if (!position.second)
        {
            return false;
        }
        try
        {
            m_entries.push_back(std::move(io_object));
        }
        catch (...)
        {
            m_positions.erase(position.first);
            throw;
        }
        position.first->second = std::prev(m_entries.end());
        return true;
    }

    /// Adds io_object as Add does, then takes in_step, which makes the object known elsewhere
    /// (registers it): when that throws, takes the object off again, back into io_object, and
    /// rethrows, so that the object is on the list exactly when in_step went through.
    template <typename Step>
    void AddThen(Pointer&& io_object, Step in_step)
    {
        const Object* object = &*io_object;
        Add(std::move(io_object));
        try
        {
            in_step();
        }
        catch (...)
        {
            io_object = Take(object);
            throw;
        }
    }

    /// Takes in_object off the list and returns it, or a null pointer when it is not on it.
    Pointer Take(const Object* in_object) noexcept
    {
        const auto position = m_positions.find(in_object);
        if (position == m_positions.end())
        {
            return Pointer();
        }
        Pointer taken = std::move(*position->second);
        m_entries.erase(position->second);
        m_positions.erase(position);
        return taken;
    }

    /// Takes the first object off the list; the list must not be empty.
    Pointer TakeFirst() noexcept { return Take(&*m_entries.front()); }

    /// Empties the list, destroying what it owns in order.
    void clear() noexcept
    {
        m_positions.clear();
        m_entries.clear();
    }

    void swap(IndexedList& io_other) noexcept
    {
        m_entries.swap(io_other.m_entries);
        m_positions.swap(io_other.m_positions);
    }

private:
    Entries m_entries;
    std::unordered_map<const Object*, typename Entries::iterator> m_positions;
};

} // namespace Support
} // namespace Orvik
