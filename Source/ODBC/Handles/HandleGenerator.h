#pragma once

#include "Support/CriticalSection.h"

#include <cstdint>
#include <deque>

namespace Orvik {
namespace ODBC {

/// A handle value as the application sees it: an unsigned 64-bit integer passed as the
/// pointer-sized ODBC handle. Its low 32 bits are an index from 1 up, which the registries key
/// their slots by; its high 32 bits are the index's generation, which grows each time the index
/// is issued again, so that a value kept after its free never names the handle issued next under
/// the same index. 0 is the null handle and never issued.
typedef uint64_t HandleValue;

/// The index part of in_handle.
inline uint32_t IndexOf(HandleValue in_handle)
{
    return static_cast<uint32_t>(in_handle);
}

/// The generation part of in_handle.
inline uint32_t GenerationOf(HandleValue in_handle)
{
    return static_cast<uint32_t>(in_handle >> 32);
}

/// The value of in_index in generation in_generation.
inline HandleValue MakeHandleValue(uint32_t in_index, uint32_t in_generation)
{
    return static_cast<HandleValue>(in_generation) << 32 | in_index;
}

/// The one source of handle values for every kind of handle. A released value's index is issued
/// again, in its next generation, the oldest release first, before a new index is counted out.
/// Safe from any thread.
class HandleGenerator
{
public:
    /// in_firstIndex is the first new index the counter gives; the driver starts at 1.
    explicit HandleGenerator(uint32_t in_firstIndex = 1);

    HandleGenerator(const HandleGenerator&) = delete;
    HandleGenerator& operator=(const HandleGenerator&) = delete;

    /// The oldest released index in its next generation, else the next new index in generation
    /// 0. Throws ErrorException "TooManyHandles" (HY014) once the counter has given out every
    /// index, and changes nothing then.
    HandleValue NextHandle();

    /// Makes in_handle's index available again, after the indexes released before it.
    void ReleaseHandle(HandleValue in_handle);

private:
    Support::CriticalSection m_lock;
    // Each released index, already in the generation it is issued in next.
    std::deque<HandleValue> m_released;
    // The next new index; 0 once it has wrapped past the largest index.
    uint32_t m_counter;
};

} // namespace ODBC
} // namespace Orvik
