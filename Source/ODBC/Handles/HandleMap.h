#pragma once

#include "ODBC/Handles/HandleEntry.h"
#include "ODBC/Handles/HandleGenerator.h"
#include "ODBC/Handles/HandleSlot.h"
#include "Support/CriticalSection.h"

#include <atomic>
#include <unordered_map>

namespace Orvik {
namespace ODBC {

/// The registry of one kind of handle: handle values to the objects behind them, which it does
/// not own. A value registered in another kind's registry is not found here, nor is a value of
/// an earlier generation of an index registered again. Each index has a slot (HandleSlot) that
/// the registry keeps as long as it lives: a call counts itself on the slot in the same step as
/// it finds the object, and a free kills the slot only once it closed it while no call was
/// counted, so that no call ever works on an object being freed. The slot last found is cached,
/// so that repeated calls on one handle need neither search nor lock. Safe from any thread.
class HandleMap
{
public:
    /// A registry that draws its values from in_generator, which outlives it.
    explicit HandleMap(HandleGenerator& in_generator);
    virtual ~HandleMap();

    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;

    /// Registers in_object under a value drawn from the generator and returns the value. Throws
    /// the generator's "TooManyHandles" and registers nothing then.
    HandleValue Register(void* in_object);

    /// Registers in_object under in_handle, which the caller drew from the generator.
    void Register(HandleValue in_handle, void* in_object);

    /// The object registered under in_handle, or null once its free killed it; counts no call.
    /// For callers that keep the object from being freed otherwise.
    void* Find(HandleValue in_handle);

    /// The object registered under in_handle with one call counted on it until the entry goes,
    /// or an empty entry when nothing is registered under the value or its free killed it. Waits
    /// while a free that closed the slot decides.
    HandleEntry Enter(HandleValue in_handle);

    /// The object registered under in_handle claimed for its free (HandleEntry::Claim), or an
    /// empty entry when there is none. Waits while another free holds it.
    HandleEntry Claim(HandleValue in_handle);

    /// The slot of in_handle while an object is registered under it, else null.
    HandleSlot* GetSlot(HandleValue in_handle);

    /// Kills the slot of in_handle, if its free has not, and gives the value back to the
    /// generator. Callers unregister only values they registered, once the object is gone.
    void Unregister(HandleValue in_handle);

    /// Whether any object is registered.
    bool IsEmpty();

    /// Whether every slot is vacant: nothing registered, and no call or free on any value.
    bool IsVacant();

private:
    /// The slot of in_handle's index, made when the index is new to the registry. Called under
    /// the lock.
    HandleSlot& MakeSlot(HandleValue in_handle);

    /// The slot of in_handle's index, or null when the registry never had the index.
    HandleSlot* FindSlot(HandleValue in_handle);

    // Found by hashing, as many as the application has handles of the kind; a slot stays where it
    // was made as the table grows.
    std::unordered_map<uint32_t, HandleSlot> m_slots;
    Support::CriticalSection m_lock;
    HandleGenerator& m_generator;
    // Read without m_lock: slots live as long as the registry, so whatever slot a reader sees
    // is one it may use once it has checked its index.
    std::atomic<HandleSlot*> m_lastSlot{nullptr};
    // Objects registered and not yet unregistered; changed under m_lock.
    std::atomic<size_t> m_registered{0};
};

} // namespace ODBC
} // namespace Orvik
